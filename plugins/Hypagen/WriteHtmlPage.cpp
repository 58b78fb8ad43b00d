#include "WriteHtmlPage.h"

#include <filesystem>
#include <string>

#include "Encoding.h"
#include "HtmlPage.h"
#include "TextFile.h"
#include "vidorra_module.hpp"

namespace hypagen {
namespace {

template <class Fn>
Fn Bind(const vd::Host& host, const char* name) {
  Fn fn = host.Lookup<Fn>(name);
  if (fn == nullptr) throw vd::HostError(std::string("the host lacks ") + name);
  return fn;
}

// The host functions the page is made with, bound once the dialog was confirmed and the
// package has channels to write.
struct TPageApi {
  explicit TPageApi(const vd::Host& host)
      : InitProgress(Bind<VdFn_InitProgress>(host, VD_NAME_InitProgress)),
        ViewProgress(Bind<VdFn_ViewProgress>(host, VD_NAME_ViewProgress)),
        ReadChannelData(Bind<VdFn_ReadChannelData>(host, VD_NAME_ReadChannelData)),
        GetWeekDate(Bind<VdFn_GetWeekDate>(host, VD_NAME_GetWeekDate)),
        GetWeekDay(Bind<VdFn_GetWeekDay>(host, VD_NAME_GetWeekDay)),
        GetChannelName(Bind<VdFn_GetChannelName>(host, VD_NAME_GetChannelName)),
        DisposeData(Bind<VdFn_DisposeData>(host, VD_NAME_DisposeData)) {}

  VdFn_InitProgress InitProgress;
  VdFn_ViewProgress ViewProgress;
  VdFn_ReadChannelData ReadChannelData;
  VdFn_GetWeekDate GetWeekDate;
  VdFn_GetWeekDay GetWeekDay;
  VdFn_GetChannelName GetChannelName;
  VdFn_DisposeData DisposeData;
};

// The progress window closes itself at its last step. A run that ends before that step
// closes it here, so no window is left behind that nothing can reach any more.
class TProgressGuard {
 public:
  explicit TProgressGuard(const vd::Host& host) : host_(host) {}
  ~TProgressGuard() {
    if (!open_) return;
    if (auto done = host_.Lookup<VdFn_DoneProgress>(VD_NAME_DoneProgress)) done();
  }
  TProgressGuard(const TProgressGuard&) = delete;
  TProgressGuard& operator=(const TProgressGuard&) = delete;

  void ClosedByHost() noexcept { open_ = false; }

 private:
  const vd::Host& host_;
  bool open_ = true;
};

std::string Text(const char* text) { return text == nullptr ? std::string() : std::string(text); }

}  // namespace

void WriteHtmlPage(const VdHost* raw) {
  const vd::Host host(raw);

  const auto SaveDlg = Bind<VdFn_SaveDlg>(host, VD_NAME_SaveDlg);
  const char* chosen = DefaultFileName().c_str();
  if (!host.Call(SaveDlg, SaveFilter().c_str(), "", &chosen)) return;
  // The dialog's text belongs to the host: copied at once.
  const std::string name = WithDefaultExt(Text(chosen));

  const auto GetChannelsCount = Bind<VdFn_GetChannelsCount>(host, VD_NAME_GetChannelsCount);
  const int32_t channels = host.Call(GetChannelsCount) - 1;  // entry 0 is "all channels"
  if (channels < 1) return;

  const TPageApi api(host);
  THtmlPage page;
  host.Call(api.InitProgress, 1, 7 * channels, VD_PROGRESS_SMOOTH | VD_PROGRESS_AUTOCLOSE, vd::ShortArg("").get());
  TProgressGuard progress(host);
  const vd::ShortArg progressText(ProgressText());
  for (int32_t day = 0; day < 7; ++day) {
    for (int32_t channel = 1; channel <= channels; ++channel) {
      host.Call(api.ViewProgress, day * channels + channel, progressText.get());
      if (day == 6 && channel == channels) progress.ClosedByHost();

      const double date = host.Call(api.GetWeekDay, day);
      vd::LentList list(api.DisposeData);
      host.Call(api.ReadChannelData, channel, date, list.Out());
      page.AddHeading(day, host.CallText(api.GetWeekDate, day, 1), host.CallText(api.GetChannelName, channel));
      const vd::Strings programmes = list.view();
      for (int32_t i = 0; i < programmes.Count(); ++i) {
        const VdProgramme* programme = programmes.Programme(i);
        if (programme == nullptr) throw vd::ListError("a line of the day list without its programme");
        page.AddProgramme(Text(programme->FTimeText), Text(programme->FTitle));
      }
      list.Reset();
    }
  }
  page.Finish();

  // The dialog gives a real file-system path; it is used as it is, not matched ignoring
  // letter case as the paths of data packages are.
  if (!plat::WriteFileAtomic(std::filesystem::path(plat::Cp1251ToUtf8(name)), page.Text()))
    throw vd::Error("cannot write the page " + name);
}

}  // namespace hypagen
