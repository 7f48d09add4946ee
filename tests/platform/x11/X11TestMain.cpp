// The tests of this executable need a real X server: main starts a private Xvfb and points Qt
// at it before the application object exists.
#include "TestSupport.h"
#include "XvfbServer.h"

#include <QApplication>

#include <gmock/gmock.h>

#include <cstring>
#include <memory>

XvfbServer* g_xvfb = nullptr;

int main(int argc, char** argv) {
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    const auto home = testing_support::usePrivateHome();
    testing::InitGoogleMock(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    auto xvfb = std::make_unique<XvfbServer>();
    if (!xvfb->isRunning()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb->error()));
        return 1;
    }
    g_xvfb = xvfb.get();
    qputenv("DISPLAY", xvfb->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    return result;
}
