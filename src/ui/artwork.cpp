#include "ui/artwork.h"

#include <QFont>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <cmath>
#include <functional>
#include <map>

namespace veloran::ui {

namespace {

// Palette shared by every picture.
const QColor kInk(0x2d, 0x37, 0x48);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x2b, 0x6c, 0xb0);
const QColor kLightBlue(0xbe, 0xe3, 0xf8);
const QColor kGreen(0x2f, 0x85, 0x5a);
const QColor kOrange(0xdd, 0x6b, 0x20);
const QColor kRed(0xc5, 0x30, 0x30);
const QColor kYellow(0xf6, 0xc3, 0x4a);
const QColor kGrey(0xa0, 0xae, 0xc0);

// Icons are drawn on a 24 × 24 grid.
using IconPainter = std::function<void(QPainter&)>;

QPen InkPen(qreal width = 1.5, const QColor& color = kInk) {
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

void Page(QPainter& p, QRectF r, const QColor& fill = kPaper) {
    const qreal fold = 5;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(InkPen());
    p.setBrush(fill);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(Qt::NoBrush);
    p.drawPath(corner);
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color, qreal width = 2.2) {
    p.setPen(InkPen(width, color));
    p.drawLine(from, to);
    const QLineF line(to, from);
    const qreal head = 4.0;
    QLineF a = line;
    a.setLength(head);
    a.setAngle(line.angle() + 40);
    QLineF b = line;
    b.setLength(head);
    b.setAngle(line.angle() - 40);
    p.drawLine(a);
    p.drawLine(b);
}

// A small handheld radio: body, antenna, display and speaker grille.
void Radio(QPainter& p, QRectF body, const QColor& fill = kBlue) {
    p.setPen(InkPen(1.4));
    p.drawLine(QPointF(body.left() + body.width() * 0.25, body.top()),
               QPointF(body.left() + body.width() * 0.25, body.top() - body.height() * 0.45));
    p.setBrush(fill);
    p.drawRoundedRect(body, 1.6, 1.6);
    p.setBrush(kLightBlue);
    p.setPen(InkPen(0.9));
    const QRectF screen(body.left() + body.width() * 0.2, body.top() + body.height() * 0.14,
                        body.width() * 0.6, body.height() * 0.26);
    p.drawRect(screen);
    p.setPen(InkPen(0.9, kPaper));
    for (int i = 0; i < 3; ++i) {
        const qreal y = body.top() + body.height() * (0.55 + 0.13 * i);
        p.drawLine(QPointF(body.left() + body.width() * 0.25, y),
                   QPointF(body.right() - body.width() * 0.25, y));
    }
}

void ChannelRows(QPainter& p) {
    p.setPen(InkPen(1.2));
    p.setBrush(kPaper);
    p.drawRect(QRectF(3, 4, 13, 16));
    p.setPen(InkPen(1.0, kGrey));
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(3, 4 + 4 * i), QPointF(16, 4 + 4 * i));
    }
    p.drawLine(QPointF(7, 4), QPointF(7, 20));
}

void Badge(QPainter& p, QPointF centre, const QColor& color) {
    p.setPen(InkPen(1.2, kPaper));
    p.setBrush(color);
    p.drawEllipse(centre, 5.2, 5.2);
}

const std::map<QString, IconPainter>& Painters() {
    static const std::map<QString, IconPainter> painters{
        {"NewFile",
         [](QPainter& p) {
             Page(p, QRectF(4, 2.5, 14, 19));
             Badge(p, QPointF(17.5, 17.5), kGreen);
             p.setPen(InkPen(1.6, kPaper));
             p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 20.5));
             p.drawLine(QPointF(14.5, 17.5), QPointF(20.5, 17.5));
         }},
        {"OpenFile",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kYellow.darker(115));
             QPainterPath back;
             back.moveTo(2.5, 19.5);
             back.lineTo(2.5, 5);
             back.lineTo(8.5, 5);
             back.lineTo(10.5, 7.5);
             back.lineTo(19, 7.5);
             back.lineTo(19, 10);
             p.drawPath(back);
             QPainterPath front;
             front.moveTo(2.5, 19.5);
             front.lineTo(6, 10.5);
             front.lineTo(22, 10.5);
             front.lineTo(18.5, 19.5);
             front.closeSubpath();
             p.setBrush(kYellow);
             p.drawPath(front);
         }},
        {"SaveFile",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kBlue);
             QPainterPath disk;
             disk.moveTo(3, 3);
             disk.lineTo(17.5, 3);
             disk.lineTo(21, 6.5);
             disk.lineTo(21, 21);
             disk.lineTo(3, 21);
             disk.closeSubpath();
             p.drawPath(disk);
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 3, 9, 6));
             p.drawRect(QRectF(6, 13, 12, 8));
             p.setBrush(kInk);
             p.drawRect(QRectF(12.5, 4.2, 2, 3.5));
         }},
        {"Print",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 3, 10, 6));
             p.setBrush(kGrey);
             p.drawRoundedRect(QRectF(3, 9, 18, 8), 1.5, 1.5);
             p.setBrush(kPaper);
             p.drawRect(QRectF(7, 14, 10, 7));
         }},
        {"ReadRadio",
         [](QPainter& p) {
             Radio(p, QRectF(2.5, 8.5, 9, 13.5));
             Arrow(p, QPointF(13.5, 9), QPointF(21.5, 17), kGreen, 2.6);
         }},
        {"WriteRadio",
         [](QPainter& p) {
             Radio(p, QRectF(12.5, 8.5, 9, 13.5));
             Arrow(p, QPointF(2.5, 9), QPointF(10.5, 17), kOrange, 2.6);
         }},
        {"CommSet",
         [](QPainter& p) {
             // A nine-pin serial connector with its cable.
             p.setPen(InkPen());
             p.setBrush(kGrey);
             QPainterPath shell;
             shell.moveTo(2.5, 6);
             shell.lineTo(21.5, 6);
             shell.lineTo(19, 15);
             shell.lineTo(5, 15);
             shell.closeSubpath();
             p.drawPath(shell);
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             for (int i = 0; i < 5; ++i) {
                 p.drawEllipse(QPointF(6 + 3 * i, 9), 0.9, 0.9);
             }
             for (int i = 0; i < 4; ++i) {
                 p.drawEllipse(QPointF(7.5 + 3 * i, 12), 0.9, 0.9);
             }
             p.setPen(InkPen(2.0, kBlue));
             p.setBrush(Qt::NoBrush);
             QPainterPath cable;
             cable.moveTo(12, 15);
             cable.cubicTo(12, 20, 18, 18, 20, 22);
             p.drawPath(cable);
         }},
        {"CHCut",
         [](QPainter& p) {
             p.setPen(InkPen(1.6));
             p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(7, 3), QPointF(15.5, 16));
             p.drawLine(QPointF(17, 3), QPointF(8.5, 16));
             p.setBrush(kRed);
             p.drawEllipse(QPointF(7, 18.5), 3, 3);
             p.drawEllipse(QPointF(17, 18.5), 3, 3);
         }},
        {"CHCopy",
         [](QPainter& p) {
             Page(p, QRectF(3, 2.5, 12, 15), kLightBlue);
             Page(p, QRectF(9, 6.5, 12, 15));
         }},
        {"CHPaste",
         [](QPainter& p) {
             p.setPen(InkPen());
             p.setBrush(QColor(0xc0, 0x8b, 0x5c));
             p.drawRoundedRect(QRectF(3.5, 4, 14, 17), 1.5, 1.5);
             p.setBrush(kGrey);
             p.drawRoundedRect(QRectF(7, 2.5, 7, 3.5), 1, 1);
             Page(p, QRectF(10, 9, 11, 13));
         }},
        {"CHInsert",
         [](QPainter& p) {
             ChannelRows(p);
             Badge(p, QPointF(17.5, 17.5), kGreen);
             p.setPen(InkPen(1.6, kPaper));
             p.drawLine(QPointF(17.5, 14.5), QPointF(17.5, 20.5));
             p.drawLine(QPointF(14.5, 17.5), QPointF(20.5, 17.5));
         }},
        {"CHDelete",
         [](QPainter& p) {
             ChannelRows(p);
             Badge(p, QPointF(17.5, 17.5), kRed);
             p.setPen(InkPen(1.6, kPaper));
             p.drawLine(QPointF(15.3, 15.3), QPointF(19.7, 19.7));
             p.drawLine(QPointF(19.7, 15.3), QPointF(15.3, 19.7));
         }},
        {"CHMoveUp",
         [](QPainter& p) {
             ChannelRows(p);
             Arrow(p, QPointF(19.5, 21), QPointF(19.5, 5), kBlue, 2.4);
         }},
        {"CHMoveDown",
         [](QPainter& p) {
             ChannelRows(p);
             Arrow(p, QPointF(19.5, 3), QPointF(19.5, 19), kBlue, 2.4);
         }},
        {"About",
         [](QPainter& p) {
             p.setPen(InkPen(1.2, kBlue.darker(130)));
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(12, 7.3), 1.6, 1.6);
             p.drawRoundedRect(QRectF(10.6, 10.2, 2.8, 8.5), 1, 1);
         }},
        {"Close",
         [](QPainter& p) {
             p.setPen(InkPen(2.0));
             p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
             p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
         }},
        // Tree nodes.
        {"N0", [](QPainter& p) { Radio(p, QRectF(7, 8, 10, 14)); }},
        {"N1",
         [](QPainter& p) {
             p.setPen(InkPen(1.2));
             p.setBrush(kPaper);
             p.drawRect(QRectF(3, 4, 18, 16));
             p.setBrush(kLightBlue);
             p.drawRect(QRectF(3, 4, 18, 4));
             p.setPen(InkPen(1.0, kGrey));
             for (int i = 1; i < 3; ++i) {
                 p.drawLine(QPointF(3, 8 + 4 * i), QPointF(21, 8 + 4 * i));
             }
             p.drawLine(QPointF(8, 8), QPointF(8, 20));
         }},
        {"N2",
         [](QPainter& p) {
             // Three sliders: the radio's option settings.
             for (int i = 0; i < 3; ++i) {
                 const qreal y = 6 + 6 * i;
                 p.setPen(InkPen(1.6, kGrey));
                 p.drawLine(QPointF(3, y), QPointF(21, y));
                 p.setPen(InkPen(1.2));
                 p.setBrush(i == 1 ? kOrange : kBlue);
                 p.drawEllipse(QPointF(i == 1 ? 15 : (i == 0 ? 8 : 11), y), 2.6, 2.6);
             }
         }},
        {"N3",
         [](QPainter& p) {
             // A broadcast receiver with its dial.
             p.setPen(InkPen(1.3));
             p.drawLine(QPointF(6, 8), QPointF(16, 3));
             p.setBrush(kOrange);
             p.drawRoundedRect(QRectF(2.5, 8, 19, 13), 2, 2);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(8.5, 14.5), 3.5, 3.5);
             p.setBrush(kLightBlue);
             p.drawRect(QRectF(13.5, 11, 6, 3));
             p.setPen(InkPen(1.0, kPaper));
             p.drawLine(QPointF(14, 17.5), QPointF(19.5, 17.5));
         }},
        {"N4",
         [](QPainter& p) {
             // A keypad.
             p.setPen(InkPen(1.0));
             for (int r = 0; r < 4; ++r) {
                 for (int c = 0; c < 3; ++c) {
                     p.setBrush(r == 3 && c != 1 ? kOrange : kBlue);
                     p.drawRoundedRect(QRectF(4 + 5.8 * c, 2.5 + 5 * r, 4.4, 4), 1, 1);
                 }
             }
         }},
        {"N6",
         [](QPainter& p) {
             // A speech bubble with text lines.
             p.setPen(InkPen(1.3));
             p.setBrush(kPaper);
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(2.5, 3.5, 19, 13), 2.5, 2.5);
             QPainterPath tail;
             tail.moveTo(6, 15);
             tail.lineTo(5, 21);
             tail.lineTo(11, 16);
             p.drawPath(bubble.united(tail));
             p.setPen(InkPen(1.2, kBlue));
             for (int i = 0; i < 3; ++i) {
                 p.drawLine(QPointF(6, 7 + 3 * i), QPointF(i == 2 ? 13 : 18, 7 + 3 * i));
             }
         }},
        {"N7",
         [](QPainter& p) {
             Radio(p, QRectF(3, 9, 8, 12));
             p.setPen(InkPen(1.2, kBlue.darker(130)));
             p.setBrush(kBlue);
             p.drawEllipse(QPointF(17, 12), 5, 5);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(17, 9.6), 0.9, 0.9);
             p.drawRect(QRectF(16.2, 11, 1.6, 4.5));
         }},
        {"N11",
         [](QPainter& p) {
             // A test meter.
             p.setPen(InkPen(1.3));
             p.setBrush(kPaper);
             p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
             p.setPen(InkPen(1.2, kGrey));
             p.drawArc(QRectF(6, 8, 12, 12), 30 * 16, 120 * 16);
             p.setPen(InkPen(1.6, kRed));
             p.drawLine(QPointF(12, 15), QPointF(15.5, 9.5));
         }},
    };
    return painters;
}

// Paints an icon at any size: crisp at every device pixel ratio, greyed when disabled.
class ArtIconEngine final : public QIconEngine {
  public:
    explicit ArtIconEngine(IconPainter painter) : m_painter(std::move(painter)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, image);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal side = std::min(size.width(), size.height());
            p.translate((size.width() - side) / 2.0, (size.height() - side) / 2.0);
            p.scale(side / 24.0, side / 24.0);
            m_painter(p);
        }
        if (mode == QIcon::Disabled) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    const int alpha = qAlpha(line[x]) * 2 / 5;
                    const int grey = qGray(line[x]) * 2 / 5;
                    line[x] = qRgba(grey, grey, grey, alpha);
                }
            }
        }
        return QPixmap::fromImage(image);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new ArtIconEngine(m_painter); }

  private:
    IconPainter m_painter;
};

// Concentric wave arcs spreading to the right from a point.
void Waves(QPainter& p, QPointF origin, int count, qreal first, qreal gap, const QColor& color,
           qreal width) {
    for (int i = 0; i < count; ++i) {
        const qreal r = first + gap * i;
        QColor c = color;
        c.setAlphaF(color.alphaF() * (1.0 - 0.8 * i / std::max(1, count)));
        p.setPen(QPen(c, width, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(origin.x() - r, origin.y() - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
}

// A large handheld radio outline for the pictures, top-left at origin, h pixels high.
void BigRadio(QPainter& p, QPointF origin, qreal h, const QColor& body, const QColor& line) {
    const qreal w = h * 0.42;
    p.setPen(QPen(line, h * 0.018));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(origin.x() + w * 0.18, origin.y() - h * 0.34, w * 0.14, h * 0.38),
                      w * 0.06, w * 0.06);
    p.drawRoundedRect(QRectF(origin.x() + w * 0.6, origin.y() - h * 0.06, w * 0.16, h * 0.1),
                      w * 0.04, w * 0.04);
    p.drawRoundedRect(QRectF(origin, QSizeF(w, h)), w * 0.16, w * 0.16);
    QColor glass = kLightBlue;
    glass.setAlphaF(0.85);
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(origin.x() + w * 0.14, origin.y() + h * 0.1, w * 0.72, h * 0.24),
                      w * 0.05, w * 0.05);
    p.setPen(QPen(line, h * 0.014, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 4; ++i) {
        const qreal y = origin.y() + h * (0.48 + 0.08 * i);
        p.drawLine(QPointF(origin.x() + w * 0.2, y), QPointF(origin.x() + w * 0.8, y));
    }
}

QFont PictureFont(int pixelSize, int weight, bool chinese) {
    QFont font;
    font.setFamilies(chinese ? QStringList{"Noto Sans CJK SC", "DejaVu Sans"}
                             : QStringList{"DejaVu Sans", "Noto Sans CJK SC"});
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace

QIcon ArtIcon(const QString& key) {
    const auto& painters = Painters();
    const auto it = painters.find(key);
    if (it == painters.end()) {
        return {};
    }
    return QIcon(new ArtIconEngine(it->second));
}

bool HasArtIcon(const QString& key) {
    return Painters().count(key) != 0;
}

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(LogoPixmap(side, 1.0));
    }
    return icon;
}

QPixmap LogoPixmap(int side, qreal devicePixelRatio) {
    const int pixels = static_cast<int>(std::lround(side * devicePixelRatio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(pixels / 100.0, pixels / 100.0);
        QRadialGradient glow(QPointF(50, 50), 50);
        glow.setColorAt(0, QColor(0x3a, 0x86, 0xd1));
        glow.setColorAt(1, QColor(0x1a, 0x3e, 0x6e));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(QRectF(2, 2, 96, 96));
        BigRadio(p, QPointF(24, 34), 52, QColor(0x22, 0x2b, 0x38), QColor(0xe2, 0xe8, 0xf0));
        Waves(p, QPointF(40, 30), 3, 22, 11, QColor(0xf6, 0xc3, 0x4a), 4.5);
    }
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QImage PaintSplash(int language) {
    const bool chinese = language == 2;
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
        const qreal base = 225 + band * 22;
        wave.moveTo(0, base);
        for (int x = 0; x <= 520; x += 4) {
            wave.lineTo(x, base + std::sin(x / (28.0 + band * 9)) * (7 - band * 2));
        }
        QColor c(0xff, 0xff, 0xff);
        c.setAlphaF(0.10 + 0.04 * band);
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        p.drawPath(wave);
    }

    BigRadio(p, QPointF(392, 92), 150, QColor(0x1b, 0x22, 0x2e), QColor(0xcb, 0xd5, 0xe0));
    Waves(p, QPointF(420, 66), 4, 26, 16, QColor(0xf6, 0xc3, 0x4a), 3.5);

    p.setPen(QColor(0xff, 0xff, 0xff));
    p.setFont(PictureFont(60, QFont::Bold, false));
    p.drawText(QRectF(34, 46, 360, 76), Qt::AlignLeft | Qt::AlignVCenter, "Veloran");

    p.setPen(QColor(0xf6, 0xc3, 0x4a));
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
    mark.setAlphaF(0.13);
    p.setPen(mark);
    p.setFont(PictureFont(110, QFont::Bold, false));
    p.drawText(QRectF(0, 560, size.width(), 140), Qt::AlignHCenter | Qt::AlignVCenter, "Veloran");
    p.setFont(PictureFont(chinese ? 34 : 30, QFont::Normal, chinese));
    p.drawText(QRectF(0, 690, size.width(), 56), Qt::AlignHCenter | Qt::AlignVCenter,
               chinese ? QString::fromUtf8("ZT515 / ZT515G 对讲机编程软件")
                       : QString("ZT515 / ZT515G programming software"));
    return image;
}

}  // namespace veloran::ui
