#pragma once
/// The colours the channel grid and the FM memory table add to the palette, and how they follow
/// the palette so that they stay readable.
///
/// Under an ordinary light palette the tables keep their defined colours: the ">>" column red on
/// light grey, the channel numbers blue, the FM memory numbers on light grey. Under a dark palette
/// (its base darker than its text) or a high-contrast one (its window text against its window at
/// 19:1 or more, as black on white or white on black) each colour is derived from the palette
/// instead: the fixed columns take the palette's button colour, as headers are drawn, and a text
/// colour keeps its hue while it is moved towards the palette's text colour until it reaches a
/// contrast of 4.5:1 with the background it is drawn on (the ratio WCAG asks of normal text).
///
/// None of these colours carries a meaning alone: the ">>" column says ">>" and is named by its
/// heading, the numbers sit in the row header, and a selected block of rows is drawn bold as well
/// as in the highlight colours (and its cells say so to assistive technology).

#include <QColor>
#include <QPalette>

namespace veloran::ui {

/// The WCAG contrast ratio of two colours: 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

/// Whether the tables' defined colours apply: a light palette that is not high-contrast.
bool KeepsDefinedColours(const QPalette& palette);

/// wanted when it reaches 4.5:1 against background, else wanted moved step by step towards text
/// (the palette's text colour on that background) until it does; black or white, whichever
/// contrasts more, when even text does not.
QColor ReadableOn(const QColor& wanted, const QColor& background, const QColor& text);

/// The channel grid's own colours under a palette.
struct GridColours {
    QColor DialogText;        ///< the ">>" of the last column
    QColor DialogBackground;  ///< the last column's background
    QColor NumberText;        ///< the channel numbers of the row header
};
GridColours GridColoursFor(const QPalette& palette);

/// The background of a fixed column drawn as a header is drawn (the FM memory numbers): the
/// defined grey under a light palette, the palette's button colour otherwise.
QColor FixedColumnBackground(const QPalette& palette, int definedGrey);

}  // namespace veloran::ui
