/*
 * Measures colour contrast from relative luminance and picks the tables' colours with it.
 * KeepsDefinedColours decides from the palette whether the fixed red, grey and blue stay.
 * Otherwise GridColoursFor and FixedColumnBackground take the button colour, and ReadableOn moves
 * each text colour towards a readable target.
 */
#include "ui/table_colours.h"

#include <algorithm>
#include <cmath>

#include "channels/grid_presenter.h"

namespace veloran::ui {

namespace {

constexpr double kReadable = 4.5;
/// Window text against the window at this ratio or more: a high-contrast palette.
constexpr double kHighContrast = 19.0;

// Linearises one sRGB component in 0..1: values up to 0.03928 scale linearly, larger ones follow
// the 2.4 power curve.
double Channel(double c) {
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

QColor Mix(const QColor& from, const QColor& to, double t) {
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The 0.05 added to both sides keeps the ratio finite for black: white against black gives (1
    // + 0.05) / (0 + 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool KeepsDefinedColours(const QPalette& palette) {
    const bool dark =
        Luminance(palette.color(QPalette::Base)) < Luminance(palette.color(QPalette::Text));
    const bool highContrast = ContrastRatio(palette.color(QPalette::Window),
                                            palette.color(QPalette::WindowText)) >= kHighContrast;
    return !dark && !highContrast;
}

QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& text) {
    if (ContrastRatio(wanted, background) >= kReadable) {
        return wanted;
    }
    QColor target = text;
    if (ContrastRatio(target, background) < kReadable) {
        // When even the palette's text colour misses 4.5:1, whichever of black and white contrasts
        // more becomes the target; a tie goes to black.
        target = ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background)
                     ? QColor(Qt::black)
                     : QColor(Qt::white);
    }
    // Twenty steps of 5 %, and the first mix that reaches 4.5:1 is returned, so the hue moves no
    // further than it must; step 20 is the target itself.
    for (int step = 1; step <= 20; ++step) {
        const QColor mixed = Mix(wanted, target, step / 20.0);
        if (ContrastRatio(mixed, background) >= kReadable) {
            return mixed;
        }
    }
    return target;
}

GridColours GridColoursFor(const QPalette& palette) {
    constexpr int grey = channels::kDialogColumnBackground;
    if (KeepsDefinedColours(palette)) {
        return {QColor(Qt::red), QColor(grey, grey, grey), QColor(Qt::blue)};
    }
    const QColor button = palette.color(QPalette::Button);
    // Both text colours are checked against the button colour, because that is the last column's
    // background in this case.
    return {ReadableOn(QColor(Qt::red), button, palette.color(QPalette::ButtonText)), button,
            ReadableOn(QColor(Qt::blue), button, palette.color(QPalette::ButtonText))};
}

QColor FixedColumnBackground(const QPalette& palette, int definedGrey) {
    return KeepsDefinedColours(palette) ? QColor(definedGrey, definedGrey, definedGrey)
                                        : palette.color(QPalette::Button);
}

}  // namespace veloran::ui
