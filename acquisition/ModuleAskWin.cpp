/*
 * Decides which module files of a data package still need the user's word and puts them into one
 * question window. AskAboutModules checks each file and either hands back an open question that
 * names it or collects it for a new one. Open questions are kept in a process-wide list of guarded
 * pointers, which owns none of them. An answer is stored for the file identities the window was
 * built with.
 */
#include "ModuleAskWin.h"

#include <algorithm>

#include "Encoding.h"
#include "ModulePermits.h"
#include "QtText.h"

namespace fs = std::filesystem;

namespace {

// QPointer turns null when its window is destroyed, and each call first drops such entries, so
// callers get no dangling pointers.
std::vector<QPointer<TModuleAskWin>>& OpenModuleQuestions() {
  static std::vector<QPointer<TModuleAskWin>> open;
  std::erase_if(open, [](const QPointer<TModuleAskWin>& question) { return question.isNull(); });
  return open;
}

QString ModuleQuestion(const std::string& dirOfData, const std::vector<TFileIdentity>& modules) {
  std::vector<fs::path> paths;
  for (const TFileIdentity& module : modules) paths.push_back(module.Real);
  QStringList names;
  for (const std::string& name : ModuleNamesIn(dirOfData, paths)) names.push_back(QStringLiteral("    ") + QString::fromStdString(name));
  // Both values go into a single arg call, which fills the places in one pass: a "%2" inside the
  // folder name stays as it is.
  return QStringLiteral("Пакет данных «%1» содержит модули программы:\n%2\n\n"
                        "Модуль — это программный код: загруженный, он выполняется с правами программы. "
                        "Разрешайте загрузку, только если получили пакет от того, кому доверяете.\n\n"
                        "Разрешить загрузку этих модулей? Ответ запомнится для этих файлов, пока они не изменятся; "
                        "без разрешения пакет используется без них.")
      .arg(ToQ(plat::EscapeControlChars(PackageFolderName(dirOfData))), names.join(QLatin1Char('\n')));
}

}  // namespace

// The base class is built before FModules, so the question's text is made from modules before they
// are moved away.
TModuleAskWin::TModuleAskWin(const std::string& dirOfData, std::vector<TFileIdentity> modules, QWidget* parent)
    : TPermitAskWin(QStringLiteral("Модули пакета данных"), ModuleQuestion(dirOfData, modules), parent),
      FModules(std::move(modules)) {
  // The answers are kept before anyone hears of them, so whoever loads the modules then finds
  // them allowed.
  connect(this, &TPermitAskWin::answered, this, [this](bool allowed) {
    for (const TFileIdentity& module : FModules) RememberModule(module, allowed);
  });
}

TModuleAskWin* AskAboutModules(const std::string& dirOfData, const std::vector<fs::path>& modules, QWidget* owner,
                               bool askRefused) {
  std::vector<TFileIdentity> asked;
  for (const fs::path& module : modules) {
    const TModuleCheck check = CheckModule(module);
    // Skip alone is not a refusal: the file must exist too.
    const bool refused = check.Use == TModuleUse::Skip && check.File.Exists();
    if (check.Use != TModuleUse::Ask && !(askRefused && refused)) continue;
    // The first match ends the whole call, and files already collected in asked get no window this
    // time. Only the resolved path is compared, so a file that changed since it was asked about
    // still matches.
    for (TModuleAskWin* open : ModuleQuestions())
      for (const TFileIdentity& named : open->Modules())
        if (named.Real == check.File.Real) {
          // Asked over another window (the main window, under a modal conversion window
          // now): it moves over to this one, where it can be answered.
          if (owner != nullptr && open->parentWidget() != owner) open->MoveOver(owner);
          return open;
        }
    if (std::find(asked.begin(), asked.end(), check.File) == asked.end()) asked.push_back(check.File);
  }
  if (asked.empty()) return nullptr;
  auto* question = new TModuleAskWin(dirOfData, std::move(asked), owner);
  OpenModuleQuestions().push_back(question);
  question->MoveOver(owner);
  return question;
}

std::vector<TModuleAskWin*> ModuleQuestions() {
  std::vector<TModuleAskWin*> questions;
  // A question closed a moment ago waits only to be deleted: it answers nothing any more.
  for (const QPointer<TModuleAskWin>& question : OpenModuleQuestions())
    if (question->IsOpen()) questions.push_back(question.data());
  return questions;
}
