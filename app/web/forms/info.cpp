#include "app/web/forms/info.h"

#include "app/web/forms/form1.h"
#include "app/web/shell/page.h"

namespace pavik::web {

TInfo* Info = nullptr;

TInfo::TInfo() : handlers_(*this) { CreateForm(kForm, kInfoLayout, true); }

void TInfo::ShowWindow() { ShowForm(kForm, -1); }

void TInfo::HideWindow() { HideForm(kForm); }

bool TInfo::Active() const { return FormActive(kForm); }

void TInfo::FocusControl(InfoControl control) {
  web::FocusControl(kForm, static_cast<int>(control));
}

void TInfo::ActivateMainForm() { ActivateForm(TForm1::kForm); }

}  // namespace pavik::web
