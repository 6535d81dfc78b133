#pragma once
/// Messages and questions that the rules of the core put to the user, under the names the core
/// uses for them. They are declared in codec/report.h, the lowest layer, so that the frequency
/// forms can report as well.

#include "codec/report.h"

namespace veloran::model {

using codec::Answer;
using codec::Buttons;
using codec::Icon;
using codec::Message;
using codec::NegativeAnswer;
using codec::RecordingReporter;
using codec::Reporter;
using codec::SilentReporter;
using codec::TextPiece;

}  // namespace veloran::model
