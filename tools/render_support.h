#pragma once
// What the render tools share: their two arguments and saving a widget as a PNG file.

#include <QApplication>
#include <QDir>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace veloran::render {

struct Arguments {
    std::filesystem::path folder;  ///< the program or root folder the tool reads
    QDir out;                      ///< where the pictures go (created)
};

/// "<tool> <folder> <output folder>"; prints the usage and gives nothing otherwise.
inline std::optional<Arguments> ParseArguments(int argc, char** argv, const char* usage) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return std::nullopt;
    }
    Arguments arguments{std::filesystem::path(argv[1]), QDir(QString::fromLocal8Bit(argv[2]))};
    arguments.out.mkpath(".");
    return arguments;
}

/// Lets pending layouts settle, then writes widget to out/name.png and says so.
inline bool Save(QWidget& widget, const QDir& out, const QString& name) {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
    const QString path = out.filePath(name + ".png");
    const bool ok = widget.grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    return ok;
}

}  // namespace veloran::render
