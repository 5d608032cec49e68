// The converter window's announcements to screen readers, in-process: the amount field's
// description as the accessibility property service is given it, and the description-change
// events that a screen reader hears, caught by an event hook of the process. Wine's service
// annotates nothing, so a stand-in for it, registered as the service's class for the test,
// shows what the window gives it; the system's own service is tried as it is. Needs a display:
// run by the end-to-end test.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>
#include <oleacc.h>

#include "app/win32/forms/form1.h"
#include "app/win32/shell/application.h"
#include "core/regional_settings.h"

namespace pavik::win32 {
namespace {

// A COM object is never deleted through its interface, which has no virtual destructor.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// One description-change event. The hook hears it when the thread next takes its messages.
struct Heard {
  HWND window;
  LONG object;
  LONG child;
};

// What a COM object of the test is as an IUnknown: it gives out the interface it implements,
// and counts no references, since the test owns it and outlives every reference.
template <class Interface>
class StandIn : public Interface {
 public:
  explicit StandIn(const IID& iid) : iid_(iid) {}

  HRESULT WINAPI QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, iid_)) {
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG WINAPI AddRef() override { return 2; }
  ULONG WINAPI Release() override { return 1; }

 private:
  const IID& iid_;
};

// The accessibility property service's stand-in: it keeps the descriptions set, in their order,
// and answers every setting with `answer`.
class StandInService final : public StandIn<IAccPropServices> {
 public:
  StandInService() : StandIn(IID_IAccPropServices) {}

  struct Cleared {
    HWND window;
    bool description;  // the description among the properties cleared
    bool window_alive;
  };

  HRESULT answer = S_OK;
  HWND described = nullptr;
  std::wstring description;
  std::vector<std::wstring> set;  // since the test last took them
  std::vector<Cleared> cleared;

  HRESULT WINAPI SetHwndPropStr(HWND window, DWORD object, DWORD child, MSAAPROPID property,
                                LPCWSTR text) override {
    if (FAILED(answer)) return answer;
    if (static_cast<LONG>(object) != OBJID_CLIENT || child != CHILDID_SELF ||
        !IsEqualGUID(property, PROPID_ACC_DESCRIPTION))
      return E_INVALIDARG;
    described = window;
    description = text;
    set.push_back(text);
    return S_OK;
  }
  HRESULT WINAPI ClearHwndProps(HWND window, DWORD /*object*/, DWORD /*child*/,
                                const MSAAPROPID* properties, int count) override {
    bool description_cleared = false;
    for (int i = 0; i < count; ++i)
      description_cleared |= IsEqualGUID(properties[i], PROPID_ACC_DESCRIPTION) != FALSE;
    cleared.push_back({window, description_cleared, IsWindow(window) != FALSE});
    return S_OK;
  }

  // Nothing else is asked of the service.
  HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                               AnnoScope) override {
    return E_FAIL;
  }
  HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override { return E_FAIL; }
  HRESULT WINAPI SetHwndProp(HWND, DWORD, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                   AnnoScope) override {
    return E_FAIL;
  }
  HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_FAIL; }
  HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_FAIL; }
  HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                    AnnoScope) override {
    return E_FAIL;
  }
  HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override { return E_FAIL; }
  HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
    return E_FAIL;
  }
  HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override {
    return E_FAIL;
  }
};

// The stand-in registered as the service's class while this object lives; with no stand-in,
// the class cannot make the service.
class StandInClass final : public StandIn<IClassFactory> {
 public:
  explicit StandInClass(StandInService* service) : StandIn(IID_IClassFactory), service_(service) {
    registered_ = SUCCEEDED(CoRegisterClassObject(CLSID_AccPropServices, this, CLSCTX_INPROC_SERVER,
                                                  REGCLS_MULTIPLEUSE, &cookie_));
  }
  ~StandInClass() {
    if (registered_) CoRevokeClassObject(cookie_);
  }
  StandInClass(const StandInClass&) = delete;
  StandInClass& operator=(const StandInClass&) = delete;
  bool Registered() const { return registered_; }

  HRESULT WINAPI CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    if (service_ == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
    return service_->QueryInterface(iid, object);
  }
  HRESULT WINAPI LockServer(BOOL) override { return S_OK; }

 private:
  StandInService* service_;
  DWORD cookie_ = 0;
  bool registered_ = false;
};

#pragma GCC diagnostic pop

// What the hook has heard.
std::vector<Heard> heard;
constexpr LONG kMarkChild = 0x5A5A;  // the mark that ends what a test waits to hear

void CALLBACK Hear(HWINEVENTHOOK /*hook*/, DWORD /*event*/, HWND window, LONG object, LONG child,
                   DWORD /*thread*/, DWORD /*time*/) {
  heard.push_back({window, object, child});
}

class Announcements : public testing::Test {
 protected:
  void SetUp() override {
    heard.clear();
    hook_ = SetWinEventHook(EVENT_OBJECT_DESCRIPTIONCHANGE, EVENT_OBJECT_DESCRIPTIONCHANGE, nullptr,
                            Hear, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook_, nullptr);
  }
  void TearDown() override {
    if (hook_ != nullptr) UnhookWinEvent(hook_);
    RegionalSettings = saved_;
  }

  // Every description-change event raised until now, in their order: a mark of the test's own
  // is raised after them and the events are taken until it comes.
  std::vector<Heard> HeardUntilNow() {
    NotifyWinEvent(EVENT_OBJECT_DESCRIPTIONCHANGE, application_.Handle(), OBJID_CLIENT, kMarkChild);
    const ULONGLONG deadline = GetTickCount64() + 5000;
    const auto marked = [] {
      for (const Heard& event : heard)
        if (event.child == kMarkChild) return true;
      return false;
    };
    while (!marked() && GetTickCount64() < deadline) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      if (!marked()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    EXPECT_TRUE(marked()) << "the event hook heard nothing in 5 s";
    std::vector<Heard> events;
    for (const Heard& event : heard)
      if (event.child != kMarkChild) events.push_back(event);
    heard.clear();
    return events;
  }

  // The descriptions that the stand-in was given since they were last taken, each of which is
  // to be announced by one event on the amount field's own object; any event elsewhere, or
  // one too many or too few, is a fault.
  std::vector<std::wstring> DescriptionsAnnounced() {
    const std::vector<Heard> events = HeardUntilNow();
    for (const Heard& event : events) {
      EXPECT_EQ(event.window, Form1->Control(Form1Control::Edit1));
      EXPECT_EQ(event.object, OBJID_CLIENT);
      EXPECT_EQ(event.child, CHILDID_SELF);
    }
    std::vector<std::wstring> descriptions = std::move(service_.set);
    service_.set.clear();
    EXPECT_EQ(events.size(), descriptions.size()) << "one announcement for each description";
    return descriptions;
  }

  static void Convert(const char* amount, bool to_lire) {
    SetWindowTextA(Form1->Control(Form1Control::Edit1), amount);
    if (to_lire)
      Form1->Handlers().Button2Click();
    else
      Form1->Handlers().Button1Click();
  }

  TRegionalSettings saved_ = RegionalSettings;
  StandInService service_;  // outlives the forms, which hold it
  TApplication application_{GetModuleHandleA(nullptr)};
  HWINEVENTHOOK hook_ = nullptr;
};

const TRegionalSettings kDollar{'.', ',', "$", 0, 0};
const TRegionalSettings kItalian{',', '.', "L.", 2, 9};

// Every conversion that ends describes the amount field by the result as spoken and the unit,
// and announces it, also when it is the result heard before; a new unit is described as soon
// as the label shows it.
TEST_F(Announcements, EveryConversionDescribesTheAmountFieldAndAnnouncesIt) {
  const StandInClass stand_in(&service_);
  ASSERT_TRUE(stand_in.Registered());
  application_.CreateForm(Form1);
  ASSERT_NE(Form1, nullptr);
  EXPECT_EQ(service_.described, Form1->Control(Form1Control::Edit1));
  // What the window shows at start.
  EXPECT_EQ(DescriptionsAnnounced(), std::vector<std::wstring>{L"0 Euro"});

  struct Case {
    const char* amount;
    bool to_lire;
    TRegionalSettings settings;
    std::vector<std::wstring> heard;
    const char* why;
  };
  const Case cases[] = {
      {"1000", false, kDollar, {L"0.52 Euro"}, "lire to euro"},
      {"1000", false, kDollar, {L"0.52 Euro"}, "the same result again is heard again"},
      {"1000",
       true,
       kItalian,
       {L"0.52 Lire", L"1936270 Lire"},
       "the new unit at once, then the lire result without group marks or symbol"},
      {"1000", true, kItalian, {L"1936270 Lire"}, "the same unit: only the result"},
      {"1000", false, kItalian, {L"1936270 Euro", L"0,52 Euro"}, "the regional decimal mark"},
      {"1000",
       false,
       {'\xB7', ',', "$", 0, 0},
       {L"0\u00B752 Euro"},
       "a mark of the ANSI code page beyond ASCII (a middle dot in 1252)"},
  };
  for (const Case& c : cases) {
    // The last case's byte is a middle dot in code page 1252 only (Wine's, from the C locale).
    if (c.settings.DecimalMark == '\xB7' && GetACP() != 1252) continue;
    RegionalSettings = c.settings;
    Convert(c.amount, c.to_lire);
    EXPECT_EQ(DescriptionsAnnounced(), c.heard) << c.why;
    EXPECT_EQ(service_.described, Form1->Control(Form1Control::Edit1)) << c.why;
  }
}

// An error in the conversion leaves the result shown before, now with the new unit: described
// so, and no result announced.
TEST_F(Announcements, AFailedConversionDescribesTheOldResultWithTheNewUnit) {
  const StandInClass stand_in(&service_);
  ASSERT_TRUE(stand_in.Registered());
  application_.CreateForm(Form1);
  RegionalSettings = kDollar;
  Convert("1000", false);
  DescriptionsAnnounced();
  EXPECT_ANY_THROW(Convert("+INF", true));
  EXPECT_EQ(DescriptionsAnnounced(), std::vector<std::wstring>{L"0.52 Lire"});
  EXPECT_ANY_THROW(Convert("+INF", true));
  EXPECT_EQ(DescriptionsAnnounced(), std::vector<std::wstring>{})
      << "nothing changed, nothing said";
}

// The exit sequence takes the description off the amount field while the field still exists,
// and closes the COM apartment that the application opened.
TEST_F(Announcements, TheExitSequenceClearsTheDescriptionAndClosesTheApartment) {
  // The application has opened the thread's apartment: opening it again only counts.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
  CoUninitialize();
  HWND amount = nullptr;
  {
    const StandInClass stand_in(&service_);
    ASSERT_TRUE(stand_in.Registered());
    application_.CreateForm(Form1);
    amount = Form1->Control(Form1Control::Edit1);
  }
  application_.ExitSequence();
  ASSERT_EQ(service_.cleared.size(), 1u);
  EXPECT_EQ(service_.cleared[0].window, amount);
  EXPECT_TRUE(service_.cleared[0].description);
  EXPECT_TRUE(service_.cleared[0].window_alive);
  // Closed: opening it now is a first opening.
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
  CoUninitialize();
}

// Without the service, or with one that cannot annotate (as Wine's), the window converts as
// before and announces nothing.
class Unannounced : public Announcements {
 protected:
  void ConvertsAndSaysNothing(StandInService* service) {
    {
      const StandInClass stand_in(service);
      ASSERT_TRUE(stand_in.Registered());
      application_.CreateForm(Form1);
    }
    RegionalSettings = kDollar;
    Convert("1000", false);
    Convert("1000", true);
    EXPECT_EQ(TForm::Text(Form1->Control(Form1Control::Edit2)), "$1,936,270");
    EXPECT_EQ(HeardUntilNow().size(), 0u);
  }
};

TEST_F(Unannounced, WithoutTheService) { ConvertsAndSaysNothing(nullptr); }

TEST_F(Unannounced, WithAServiceThatCannotAnnotate) {
  service_.answer = E_NOTIMPL;
  ConvertsAndSaysNothing(&service_);
}

// The system's own service: where it annotates, the description is read back from the amount
// field's accessible object after the announcement; where it does not (Wine), nothing is
// announced and the window converts as before.
TEST_F(Announcements, TheSystemsServiceAnnotatesOrIsLeftSilent) {
  bool annotates = false;
  {
    IAccPropServices* system = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&system)))) {
      annotates =
          SUCCEEDED(system->SetHwndPropStr(application_.Handle(), static_cast<DWORD>(OBJID_CLIENT),
                                           CHILDID_SELF, PROPID_ACC_DESCRIPTION, L"probe"));
      MSAAPROPID property = PROPID_ACC_DESCRIPTION;
      system->ClearHwndProps(application_.Handle(), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                             &property, 1);
      system->Release();
    }
  }
  application_.CreateForm(Form1);
  HeardUntilNow();
  RegionalSettings = kDollar;
  Convert("1000", false);
  EXPECT_EQ(TForm::Text(Form1->Control(Form1Control::Edit2)), "0.52");
  const std::vector<Heard> events = HeardUntilNow();
  if (!annotates) {
    EXPECT_TRUE(events.empty()) << "announced without a description";
    return;
  }
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].window, Form1->Control(Form1Control::Edit1));
  IAccessible* field = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(Form1->Control(Form1Control::Edit1),
                                       static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(&field)),
            S_OK);
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR description = nullptr;
  EXPECT_EQ(field->get_accDescription(self, &description), S_OK);
  EXPECT_EQ(std::wstring(description != nullptr ? description : L""), L"0.52 Euro");
  SysFreeString(description);
  field->Release();
}

}  // namespace
}  // namespace pavik::win32
