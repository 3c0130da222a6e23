/*
 * Holds the one window pointer the link reports through, and swaps the parser's title callback
 * along with it.
 */
#include "link/link_host.h"

#include "protocol/reply_parser.h"

namespace brevik {
namespace {

TLinkHost* gHost = nullptr;

}  // namespace

void SetLinkHost(TLinkHost* host) {
  gHost = host;
  if (host)
    SetTimeAxisTitleSink([host](const QString& text) { host->setTimeAxisTitle(text); });
  else
    SetTimeAxisTitleSink({});
}

TLinkHost* LinkHost() {
  return gHost;
}

}  // namespace brevik
