#pragma once
// What the render tools share: their two arguments and saving a widget as a PNG file.

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QString>
#include <QStyleFactory>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace veloran::render {

struct Arguments {
    std::filesystem::path Folder;  ///< the program or root folder the tool reads
    QDir Out;                      ///< where the pictures go (created)
};

/// VELORAN_RENDER_PALETTE=dark or =contrast renders under a dark or a high-contrast palette (the
/// Fusion style, which takes the palette as given), to look at the screens as such users see them.
inline void ApplyRenderPalette() {
    const char* wanted = std::getenv("VELORAN_RENDER_PALETTE");
    if (wanted == nullptr) {
        return;
    }
    const std::string_view name(wanted);
    QPalette palette;
    if (name == "dark") {
        palette.setColor(QPalette::Window, QColor(45, 45, 48));
        palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
        palette.setColor(QPalette::Base, QColor(30, 30, 30));
        palette.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
        palette.setColor(QPalette::Text, QColor(230, 230, 230));
        palette.setColor(QPalette::Button, QColor(60, 60, 64));
        palette.setColor(QPalette::ButtonText, QColor(230, 230, 230));
        palette.setColor(QPalette::Highlight, QColor(38, 79, 120));
        palette.setColor(QPalette::HighlightedText, Qt::white);
    } else if (name == "contrast") {
        palette.setColor(QPalette::Window, Qt::black);
        palette.setColor(QPalette::WindowText, Qt::white);
        palette.setColor(QPalette::Base, Qt::black);
        palette.setColor(QPalette::AlternateBase, Qt::black);
        palette.setColor(QPalette::Text, Qt::white);
        palette.setColor(QPalette::Button, Qt::black);
        palette.setColor(QPalette::ButtonText, Qt::yellow);
        palette.setColor(QPalette::Highlight, Qt::yellow);
        palette.setColor(QPalette::HighlightedText, Qt::black);
        // Frames and check marks are drawn in these: white, as a high-contrast theme gives them.
        for (QPalette::ColorRole edge : {QPalette::Light, QPalette::Midlight, QPalette::Mid,
                                         QPalette::Dark, QPalette::Shadow}) {
            palette.setColor(edge, Qt::white);
        }
    } else {
        return;
    }
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette);
}

/// "<tool> <folder> <output folder>"; prints the usage and gives nothing otherwise.
inline std::optional<Arguments> ParseArguments(int argc, char** argv, const char* usage) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return std::nullopt;
    }
    ApplyRenderPalette();
    Arguments arguments{std::filesystem::path(argv[1]), QDir(QString::fromLocal8Bit(argv[2]))};
    arguments.Out.mkpath(".");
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
