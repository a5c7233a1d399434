#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <thread>

namespace {

TEST(SingleInstance, LaterCopyReachesTheFirstAndFindsNoneAfterItEnds) {
    const std::string name = "VeltraneTestClass" + std::to_string(QCoreApplication::applicationPid());
    SingleInstance first(name);
    SingleInstance second(name);
    EXPECT_FALSE(second.ActivatePrevious(200)) << "nobody runs yet";

    int activations = 0;
    ASSERT_TRUE(first.Register([&] { ++activations; }));

    std::atomic<int> answer{-1};
    std::thread later([&] { answer = second.ActivatePrevious(3000) ? 1 : 0; });
    QElapsedTimer t;
    t.start();
    while (answer < 0 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(activations, 1);

    first.Unregister();
    EXPECT_FALSE(second.ActivatePrevious(200));
    EXPECT_TRUE(second.Register([] {})) << "the name is free again";
}

}  // namespace
