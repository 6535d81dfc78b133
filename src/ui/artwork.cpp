/*
 * Paints the program's pictures with QPainter and builds its icons. A small table maps the tree's
 * node keys and "Close" to a theme name and an SVG file name. The key-based ArtIcon,
 * ArtIconThemeName and HasArtIcon all look keys up in that table through FindIcon. The IconSpec
 * form of ArtIcon turns a theme name and a file into a QIcon that prefers the desktop theme and
 * falls back to the resource SVG. The logo, splash and background are painted into QImages with
 * the shared helpers BigRadio, Waves and PictureFont, and AppIcon gets each of its sizes from
 * LogoPixmap.
 */
#include "ui/artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <cmath>

#include "ui/ui_text.h"

namespace veloran::ui {

namespace {

// The light blue of the radio's display glass.
const QColor kLightBlue(0xbe, 0xe3, 0xf8);

/// The icons of the tree's nodes and of the tree panel's close button (the commands' icons are in
/// their rows of the command table): a standard action takes the icon of the desktop's theme by
/// its freedesktop name and falls back to the program's own picture of that name; the radio's own
/// pictures have no theme name. All are SVG files in the resources (":/icons/<file>.svg"), so
/// they are sharp at every size and pixel ratio.
struct IconEntry {
    // The lookup key, compared with the caller's QString through QLatin1String, so it has to stay
    // plain Latin-1 text.
    const char* Key;
    const char* ThemeName;  ///< freedesktop icon name; empty for the radio's own pictures
    // The base name that ArtIcon puts into ":/icons/<File>.svg". An empty File would make ArtIcon
    // return an empty icon even if a theme name were set.
    const char* File;
};

// FindIcon searches the rows in order and returns the first match, so a duplicate key would hide
// the later row.
constexpr IconEntry kIcons[] = {
    {"Close", "window-close", "window-close"},
    {"N0", "", "veloran-radio"},
    {"N1", "", "veloran-channels"},
    {"N2", "", "veloran-options"},
    {"N3", "", "veloran-fm-radio"},
    {"N4", "", "veloran-dtmf"},
    {"N6", "", "veloran-message"},
    {"N7", "", "veloran-radio-info"},
    {"N11", "", "veloran-test-data"},
};

// A linear search over the static table. It returns a pointer into kIcons, which lives for the
// whole program, or nullptr for an unknown key; each public lookup turns nullptr into an empty
// result.
const IconEntry* FindIcon(const QString& key) {
    for (const IconEntry& icon : kIcons) {
        if (key == QLatin1String(icon.Key)) {
            return &icon;
        }
    }
    return nullptr;
}

// Concentric wave arcs spreading to the right from a point.
void Waves(QPainter& p, QPointF origin, int count, qreal first, qreal gap, const QColor& color,
           qreal width) {
    for (int i = 0; i < count; ++i) {
        // The radii grow linearly. With the logo's first 22 and gap 11, the three arcs have radii
        // 22, 33 and 44.
        const qreal r = first + gap * i;
        QColor c = color;
        // Each arc is fainter than the one before, because alpha is scaled by 1 − 0.8·i/count.
        // With three arcs the factors are 1, about 0.73 and about 0.47.
        c.setAlphaF(color.alphaF() * (1.0 - 0.8 * i / std::max(1, count)));
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        // Qt angles are in sixteenths of a degree. The arc starts at −40° and spans 80°, so it
        // reaches from 40° below to 40° above the horizontal to the right of origin.
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
}

// A large handheld radio outline for the pictures, top-left at origin, h pixels high.
void BigRadio(QPainter& p, QPointF origin, qreal h, const QColor& body, const QColor& line) {
    // Every part is proportional to h. The body is 0.42·h wide, so the logo's h of 52 gives a body
    // about 21.8 units wide.
    const qreal w = h * 0.42;
    p.setPen(QPen(line, h * 0.018));
    p.setBrush(body);
    // The two bars above the top edge are drawn before the body, and each reaches 0.04·h into it.
    // The body's fill then covers their lower ends.
    p.drawRoundedRect(QRectF(origin.x() + w * 0.18, origin.y() - h * 0.34, w * 0.14, h * 0.38),
                      w * 0.06, w * 0.06);
    p.drawRoundedRect(QRectF(origin.x() + w * 0.6, origin.y() - h * 0.06, w * 0.16, h * 0.1),
                      w * 0.04, w * 0.04);
    p.drawRoundedRect(QRectF(origin, QSizeF(w, h)), w * 0.16, w * 0.16);
    // The glass is drawn after the body so that it lies on top. An alpha of 0.85 lets a little of
    // the body colour show through.
    QColor glass = kLightBlue;
    glass.setAlphaF(0.85);
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(origin.x() + w * 0.14, origin.y() + h * 0.1, w * 0.72, h * 0.24),
                      w * 0.05, w * 0.05);
    p.setPen(QPen(line, h * 0.014, Qt::SolidLine, Qt::RoundCap));
    // Four horizontal lines at 48%, 56%, 64% and 72% of the height, each spanning the middle 60%
    // of the width.
    for (int i = 0; i < 4; ++i) {
        const qreal y = origin.y() + h * (0.48 + 0.08 * i);
        p.drawLine(QPointF(origin.x() + w * 0.2, y), QPointF(origin.x() + w * 0.8, y));
    }
}

// The two families are listed in order of preference. For Chinese the CJK family comes first,
// otherwise the Latin one, and the second family supplies characters the first lacks.
QFont PictureFont(int pixelSize, int weight, bool chinese) {
    QFont font;
    font.setFamilies(chinese ? QStringList{"Noto Sans CJK SC", "DejaVu Sans"}
                             : QStringList{"DejaVu Sans", "Noto Sans CJK SC"});
    font.setPixelSize(pixelSize);
    // Callers pass QFont::Weight values as int, and the cast turns them back into the enum.
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace

// An empty file name means no picture, whatever the theme name says.
QIcon ArtIcon(const shell::IconSpec& icon) {
    if (icon.File.empty()) {
        return {};
    }
    QIcon own(QStringLiteral(":/icons/%1.svg").arg(Str(icon.File)));
    if (icon.ThemeName.empty()) {
        return own;
    }
    // QIcon::fromTheme returns its second argument when the theme has no icon of that name, so the
    // resource SVG is the fallback.
    return QIcon::fromTheme(Str(icon.ThemeName), own);
}

QIcon ArtIcon(const QString& key) {
    const IconEntry* icon = FindIcon(key);
    // Only the Close row has a theme name. Every node key therefore gets its resource SVG alone,
    // and Close may get the theme's icon.
    return icon == nullptr ? QIcon() : ArtIcon(shell::IconSpec{icon->ThemeName, icon->File});
}

QString ArtIconThemeName(const QString& key) {
    const IconEntry* icon = FindIcon(key);
    return icon == nullptr ? QString() : QString(QLatin1String(icon->ThemeName));
}

bool HasArtIcon(const QString& key) {
    return FindIcon(key) != nullptr;
}

QIcon AppIcon() {
    QIcon icon;
    // One pixmap for each listed size, all at ratio 1. QIcon picks among them by the size asked
    // for.
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(LogoPixmap(side, 1.0));
    }
    return icon;
}

QPixmap LogoPixmap(int side, qreal devicePixelRatio) {
    // The image is sized in device pixels: a side of 32 at ratio 1.5 gives 48 × 48.
    // setDevicePixelRatio below makes it lay out at 32 logical pixels again.
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The painter lives in its own scope, so painting has ended before the image is turned
        // into a pixmap.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Everything below is drawn in a 100 × 100 square that is scaled to the image, so one
        // drawing serves every size.
        p.scale(pixels / 100.0, pixels / 100.0);
        QRadialGradient glow(QPointF(50, 50), 50);
        glow.setColorAt(0, QColor(0x3a, 0x86, 0xd1));
        glow.setColorAt(1, QColor(0x1a, 0x3e, 0x6e));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        // The disc leaves a 2-unit margin on every side, so its antialiased edge stays inside the
        // image.
        p.drawEllipse(QRectF(2, 2, 96, 96));
        BigRadio(p, QPointF(24, 34), 52, QColor(0x22, 0x2b, 0x38), QColor(0xe2, 0xe8, 0xf0));
        Waves(p, QPointF(40, 30), 3, 22, 11, QColor(0xf6, 0xc3, 0x4a), 4.5);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QImage PaintSplash(int language) {
    // Only language 2 picks the Chinese texts and fonts; every other value paints English.
    const bool chinese = language == 2;
    // RGB32 has no alpha channel. The gradient fills every pixel, so the picture is fully opaque.
    QImage image(520, 320, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 520, 320);
    sky.setColorAt(0, QColor(0x0f, 0x2a, 0x4a));
    sky.setColorAt(0.6, QColor(0x1d, 0x4e, 0x7e));
    sky.setColorAt(1, QColor(0x13, 0x6f, 0x7a));
    p.fillRect(image.rect(), sky);

    // Faint carrier waves across the whole picture.
    for (int band = 0; band < 3; ++band) {
        QPainterPath wave;
        // There are three bands, 22 pixels apart, at 225, 247 and 269. Each later band has a
        // longer wavelength (divisors 28, 37 and 46) and a smaller amplitude (7, 5 and 3 pixels).
        const qreal base = 225 + band * 22;
        wave.moveTo(0, base);
        for (int x = 0; x <= 520; x += 4) {
            wave.lineTo(x, base + std::sin(x / (28.0 + band * 9)) * (7 - band * 2));
        }
        QColor c(0xff, 0xff, 0xff);
        // Later bands are more opaque: their alphas are 0.10, 0.14 and 0.18.
        c.setAlphaF(0.10 + 0.04 * band);
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }

    // The radio stands at the right. Its body is 63 pixels wide (0.42 × 150), starting at x 392.
    BigRadio(p, QPointF(392, 92), 150, QColor(0x1b, 0x22, 0x2e), QColor(0xcb, 0xd5, 0xe0));
    Waves(p, QPointF(420, 66), 4, 26, 16, QColor(0xf6, 0xc3, 0x4a), 3.5);

    p.setPen(QColor(0xff, 0xff, 0xff));
    p.setFont(PictureFont(60, QFont::Bold, false));
    p.drawText(QRectF(34, 46, 360, 76), Qt::AlignLeft | Qt::AlignVCenter, "Veloran");

    p.setPen(QColor(0xf6, 0xc3, 0x4a));
    // The Chinese subtitle lines are drawn a little larger, 24 against 21 here and 17 against 16
    // in the next line.
    p.setFont(PictureFont(chinese ? 24 : 21, QFont::Normal, chinese));
    p.drawText(
        QRectF(38, 122, 360, 36), Qt::AlignLeft | Qt::AlignVCenter,
        chinese ? QString::fromUtf8("对讲机编程软件") : QString("Radio Programming Software"));

    p.setPen(QColor(0xe2, 0xe8, 0xf0));
    p.setFont(PictureFont(chinese ? 17 : 16, QFont::Normal, chinese));
    p.drawText(QRectF(38, 166, 360, 28), Qt::AlignLeft | Qt::AlignVCenter,
               chinese ? QString::fromUtf8("适用机型：ZT515 / ZT515G")
                       : QString("For the ZT515 and ZT515G"));

    p.setPen(QColor(0xa0, 0xb4, 0xc8));
    p.setFont(PictureFont(13, QFont::Normal, chinese));
    p.drawText(QRectF(38, 280, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               chinese ? QString::fromUtf8("数据版本 V2.00") : QString("Data version V2.00"));
    return image;
}

QImage PaintBackground(int language) {
    const bool chinese = language == 2;
    const QSize size(1600, 1000);
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient base(0, 0, 0, size.height());
    base.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    base.setColorAt(1, QColor(0xdc, 0xe6, 0xf0));
    p.fillRect(image.rect(), base);

    // Soft waves spreading from the centre, as if from a radio just below the view. Everything
    // sits near the middle, so the picture survives being cropped to any window shape.
    const QPointF origin(size.width() / 2.0, size.height() * 0.62);
    // Nine arcs with radii from 150 to 790 in steps of 80, each fainter than the last (alpha 0.070
    // down to 0.022). Each spans 35° to 145°, the upper part of a circle centred at 62% of the
    // height.
    for (int i = 0; i < 9; ++i) {
        const qreal r = 150 + i * 80;
        QColor c(0x2b, 0x6c, 0xb0);
        c.setAlphaF(0.07 - i * 0.006);
        p.setPen(QPen(c, 6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), 35 * 16, 110 * 16);
    }
    for (int band = 0; band < 3; ++band) {
        QPainterPath wave;
        // The bands lie at 780, 820 and 860. Their wavelength divisors are 90, 120 and 150, and
        // their amplitudes are 18, 14 and 10.
        const qreal baseY = 780 + band * 40;
        wave.moveTo(0, baseY);
        for (int x = 0; x <= size.width(); x += 8) {
            wave.lineTo(x, baseY + std::sin(x / (90.0 + band * 30)) * (18 - band * 4));
        }
        QColor c(0x13, 0x6f, 0x7a);
        c.setAlphaF(0.06);
        p.setPen(QPen(c, 3));
        p.drawPath(wave);
    }

    // A quiet wordmark in the middle.
    QColor mark(0x1d, 0x4e, 0x7e);
    // The low alpha of 0.13 keeps both lines of text faint against the light gradient.
    mark.setAlphaF(0.13);
    p.setPen(mark);
    p.setFont(PictureFont(110, QFont::Bold, false));
    // Both texts span the full width and are centred horizontally.
    p.drawText(QRectF(0, 560, size.width(), 140), Qt::AlignHCenter | Qt::AlignVCenter, "Veloran");
    p.setFont(PictureFont(chinese ? 34 : 30, QFont::Normal, chinese));
    p.drawText(QRectF(0, 690, size.width(), 56), Qt::AlignHCenter | Qt::AlignVCenter,
               chinese ? QString::fromUtf8("ZT515 / ZT515G 对讲机编程软件")
                       : QString("ZT515 / ZT515G programming software"));
    return image;
}

}  // namespace veloran::ui
