#pragma once
/// The program's own pictures: the toolbar, menu and tree icons (SVG files in the resources, the
/// standard actions taken from the desktop's icon theme where it has them), the logo of the about
/// window, and the splash and background pictures (painted with QPainter; tools/render_pictures
/// paints them once into the JPEG files the program ships).

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

class QPainter;

namespace veloran::ui {

/// The icon of a toolbar key ("NewFile", "OpenFile", "SaveFile", "Print", "ReadRadio", "CommSet",
/// "WriteRadio", "CHCut", "CHCopy", "CHPaste", "CHInsert", "CHDelete", "CHMoveUp", "CHMoveDown",
/// "About"), of a menu item without a button ("SaveAs", "Exit", "HelpTopics"), of a tree node key
/// ("N0" to "N11") or "Close" (the tree panel's close button). A standard action is the icon of
/// the desktop's theme by its freedesktop name (ArtIconThemeName), else the program's own SVG
/// picture; the radio's own pictures (read, write, port, the tree's screens) are always the
/// program's. An unknown key gives an empty icon.
QIcon ArtIcon(const QString& key);

/// The freedesktop icon name ArtIcon asks the theme for ("document-new" for "NewFile"); empty for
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
