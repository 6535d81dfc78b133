#pragma once
/// A new document, complete: the built-in defaults and default data files of the model layer, then
/// the area channel plan of the installation.

#include "model/document.h"
#include "model/report.h"

namespace veloran::shell {

/// model::BuildDefaultDocument (built-in defaults, default data files, voice prompt language),
/// then the area channel plan of env.areaNo for doc.Band; the saved image takes the result, so
/// the new document counts as unmodified. The caller clears InitLoadFlag once the document is
/// complete.
void NewDocument(model::Document& doc, const model::NewDocumentEnv& env, model::Reporter& reporter);

}  // namespace veloran::shell
