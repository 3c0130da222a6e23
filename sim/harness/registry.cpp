/*
 * Keeps the list of simulators and creates one by name, ignoring case; the first match wins.
 */
#include "harness/registry.h"

namespace sim {
namespace {

std::vector<RegistryEntry>& table() {
  // Built on first use, so static registrations in other files may run in any order.
  static std::vector<RegistryEntry> t;
  return t;
}

}  // namespace

void Registry::add(RegistryEntry entry) { table().push_back(std::move(entry)); }

const std::vector<RegistryEntry>& Registry::entries() { return table(); }

std::unique_ptr<Simulator> Registry::create(const QString& name, const QStringList& args) {
  for (const RegistryEntry& e : table())
    if (e.name.compare(name, Qt::CaseInsensitive) == 0) return e.factory(args);
  return nullptr;
}

}  // namespace sim
