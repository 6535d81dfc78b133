#pragma once
/// The program's own pictures: the toolbar, menu and tree icons (SVG files in the resources, the
/// standard actions taken from the desktop's icon theme where it has them), the logo of the about
/// window, and the splash and background pictures (painted with QPainter; tools/render_pictures
/// paints them once into the JPEG files the program ships).

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "shell/command_table.h"

class QPainter;

namespace veloran::ui {

/// The icon of a command (its row's IconSpec in the command table): the desktop theme's icon by
/// its freedesktop name, else the program's own SVG picture; the radio's own pictures (read,
/// write, port) are always the program's. No picture: an empty icon.
QIcon ArtIcon(const shell::IconSpec& icon);

/// The icon of a tree node key ("N0" to "N11") or "Close" (the tree panel's close button), in the
/// same way: the radio's own pictures for the tree's screens. An unknown key gives an empty icon.
QIcon ArtIcon(const QString& key);

/// The freedesktop icon name ArtIcon asks the theme for ("window-close" for "Close"); empty for
/// the radio's own pictures and unknown keys.
QString ArtIconThemeName(const QString& key);

/// Whether ArtIcon knows the key.
bool HasArtIcon(const QString& key);

/// The logo: a stylised handheld radio sending waves, square, side pixels at the given device
/// pixel ratio.
QPixmap LogoPixmap(int side, qreal devicePixelRatio);

/// The program's window icon (the logo at the usual icon sizes).
QIcon AppIcon();

/// The splash picture of a language (1 English, 2 Chinese), 520 × 320 pixels.
QImage PaintSplash(int language);

/// The background picture of the child area for a language, 1600 × 1000 pixels.
QImage PaintBackground(int language);

}  // namespace veloran::ui
