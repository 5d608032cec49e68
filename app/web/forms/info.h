// The Info window of the page: the handlers of forms/info.h over the window that page.js keeps.
// Made hidden at start-up, then shown and hidden again, never made twice.
#pragma once

#include "forms/info.h"

namespace pavik::web {

class TInfo final : public InfoView {
 public:
  static constexpr int kForm = 1;  // the page's number of this window

  // Makes the window from its layout, hidden; its caption bar has a close button.
  TInfo();
  TInfo(const TInfo&) = delete;
  TInfo& operator=(const TInfo&) = delete;

  InfoHandlers& Handlers() { return handlers_; }

  void ShowWindow(InfoControl focus) override;
  void HideWindow() override;
  bool Active() const override;
  void ActivateMainForm() override;

 private:
  InfoHandlers handlers_;
};

extern TInfo* Info;

}  // namespace pavik::web
