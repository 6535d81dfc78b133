#pragma once
/// A new document as the tool's `new` builds it, for the commands that start from one.

#include "cli/cli_app.h"
#include "model/document.h"
#include "model/report.h"

namespace veloran::cli {

/// Builds a new document in doc for doc.CurModel and doc.Band (set by the caller, with
/// doc.InitLoadFlag) exactly as NewDocument does: built-in defaults, the default data files of
/// the installation's program folder, then the regional plan of area (1..64; 0: the
/// installation's area setting, 1 when none). InitLoadFlag is cleared afterwards.
void BuildNewToolDocument(CliContext& context, model::Document& doc, int area,
                          model::Reporter& reporter);

}  // namespace veloran::cli
