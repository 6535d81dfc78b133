#pragma once
/// The program's own pictures, painted with QPainter: the toolbar and tree icons (drawn at the
/// size and pixel ratio asked for, so they stay crisp on high-resolution screens), the logo of
/// the about window, and the splash and background pictures (which tools/render_pictures paints
/// once into the JPEG files the program ships).

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

class QPainter;

namespace veloran::ui {

/// The icon of a toolbar key ("NewFile", "OpenFile", "SaveFile", "Print", "ReadRadio", "CommSet",
/// "WriteRadio", "CHCut", "CHCopy", "CHPaste", "CHInsert", "CHDelete", "CHMoveUp", "CHMoveDown",
/// "About"), of a tree node key ("N0" to "N11") or "Close" (the tree panel's close button).
/// An unknown key gives an empty icon.
QIcon ArtIcon(const QString& key);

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
