// Program-wide state shared by the test dialogue, the result reader and the
// result pages.
#pragma once

#include <QObject>

#include <atomic>

namespace varnex {

// True while a test dialogue runs; written on the user-interface thread,
// read by the result reader.
extern std::atomic<bool> g_bTesting;
// The phase whose results are coming: 1 (AB), 2 (BC), 3 (CA).
extern std::atomic<int> g_nTestPhase;
// The main frame, which takes the reader's WM_TEST_RESULT; null until the
// frame's client area exists.
extern std::atomic<QObject*> g_pMainFrame;

// WM_USER + 101: the reader hands over a result text (it travels with the
// message as GBK bytes).
constexpr int WM_TEST_RESULT = 0x0400 + 101;

}  // namespace varnex
