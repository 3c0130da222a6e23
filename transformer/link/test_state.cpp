/*
 * Defines the shared atomics with their values before any test.
 */
#include "link/test_state.h"

namespace varnex {

std::atomic<bool> g_bTesting{false};
std::atomic<int> g_nTestPhase{1};
std::atomic<QObject*> g_pMainFrame{nullptr};

}  // namespace varnex
