/*
 * Builds the model's default document, lays the area plan for its band over the working image,
 * then makes the saved image equal to the working one.
 */
#include "shell/new_document.h"

#include "regional/area_plan.h"

namespace veloran::shell {

void NewDocument(model::Document& doc, const model::NewDocumentEnv& env,
                 model::Reporter& reporter) {
    model::BuildDefaultDocument(doc, env, reporter);
    regional::ApplyAreaPlan(doc.Working, doc.Band, env.AreaNo, &reporter);
    doc.Saved = doc.Working;
}

}  // namespace veloran::shell
