/*
 * Implements the Info window's view on the page functions under its own form number, and reaches
 * the converter window through TForm1::kForm.
 */
#include "app/web/forms/info.h"

#include "app/web/forms/form1.h"
#include "app/web/shell/page.h"

namespace pavik::web {

TInfo* Info = nullptr;

TInfo::TInfo() : handlers_(*this) { CreateForm(kForm, kInfoLayout, true); }

void TInfo::ShowWindow(InfoControl focus) { ShowForm(kForm, static_cast<int>(focus)); }

void TInfo::HideWindow() { HideForm(kForm); }

bool TInfo::Active() const { return FormActive(kForm); }

void TInfo::ActivateMainForm() { ActivateForm(TForm1::kForm); }

}  // namespace pavik::web
