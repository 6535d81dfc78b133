// The desktop pieces of start-up and hand-over: the geometry store and starting a program.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/desktop_settings.h"
#include "platform/process.h"
#include "qt_app.h"

namespace veloran::platform {
namespace {

// Load falls back to the defaults 1000, 1000, 12500, 9500 when the file holds no keys. A second
// store built on the same path must read the stored values back, so Store has to reach the file
// and not just the object.
TEST(QtGeometryStore, AbsentKeysGiveTheDefaultsAndStoredValuesComeBack) {
    QTemporaryDir dir;
    const QString file = dir.filePath("window.ini");
    QtGeometryStore store(file);
    EXPECT_EQ(store.Load(), (shell::WindowGeometry{1000, 1000, 12500, 9500}));
    store.Store(shell::WindowGeometry{15, -30, 9000, 7000});
    EXPECT_EQ(QtGeometryStore(file).Load(), (shell::WindowGeometry{15, -30, 9000, 7000}));
    std::ifstream in(file.toStdString());
    // Reads the whole file as text to check its raw INI layout: a [Settings] group holding a
    // MainWidth key.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Settings]"), std::string::npos);
    EXPECT_NE(text.find("MainWidth=9000"), std::string::npos);
}

TEST(QtGeometryStore, TellsWhetherAGeometryWasEverSavedAndKeepsTheLastFolder) {
    QTemporaryDir dir;
    const QString file = dir.filePath("window.ini");
    QtGeometryStore store(file);
    // LoadSaved gives nullopt until a geometry is stored, where Load would give the defaults
    // instead.
    EXPECT_EQ(store.LoadSaved(), std::nullopt);
    EXPECT_EQ(LoadLastFolder(file), QString());
    // The folder shares the file with the geometry but is no geometry.
    StoreLastFolder("/home/user/radios", file);
    EXPECT_EQ(store.LoadSaved(), std::nullopt);
    EXPECT_EQ(LoadLastFolder(file), "/home/user/radios");
    store.Store(shell::WindowGeometry{15, 30, 9000, 7000});
    // A fresh store sees the saved geometry, and writing it leaves the folder entry in the shared
    // file untouched.
    EXPECT_EQ(QtGeometryStore(file).LoadSaved(), (shell::WindowGeometry{15, 30, 9000, 7000}));
    EXPECT_EQ(LoadLastFolder(file), "/home/user/radios");
}

TEST(QtProcessControl, StartsTheProgramDirectlyWithoutAShell) {
    testing::TestApp();
    QTemporaryDir dir;
    const std::filesystem::path folder = dir.path().toStdString();
    // A program whose name holds shell syntax: started directly, the name is only a name.
    const auto program = folder / "veloran;touch injected";
    const auto marker = folder / "started";
    {
        std::ofstream script(program);
        // The script only touches the marker file, so the marker appearing shows that the program
        // really ran.
        script << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    }
    // Mode 0755 sets the executable bits, which the script needs to be started directly.
    std::filesystem::permissions(program, std::filesystem::perms(0755));
    QtProcessControl control;
    ASSERT_TRUE(control.StartProgram(program, {}));
    // The program runs on its own, so the marker is polled for up to 200 × 10 ms = 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(marker));
    // Had a shell parsed the name, the text after ';' would have run as a command and made this
    // file.
    EXPECT_FALSE(std::filesystem::exists(folder / "injected"));
    // A program that does not exist makes StartProgram return false.
    EXPECT_FALSE(control.StartProgram(folder / "missing", {}));
}

TEST(QtProcessControl, ClosesThePortThroughItsCallback) {
    int closed = 0;
    // ClosePort invokes the callback given at construction; one call must count exactly once.
    QtProcessControl control([&] { ++closed; });
    control.ClosePort();
    EXPECT_EQ(closed, 1);
}

}  // namespace
}  // namespace veloran::platform
