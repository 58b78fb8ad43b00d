#pragma once
// The question the modules of a data package ask before their first load: which package,
// which module files, and whether this user allows them. It does not wait: the package is
// used meanwhile without those modules (no logos of theirs, no such converters). "Да" and
// "Нет" are kept for each file as it was when asked (ModulePermits), then `answered` is sent,
// so whoever needs the modules can load them at once. Closing the question answers nothing:
// the modules stay out and are asked about the next time they are needed. The module files
// are named with the characters that would break a line written out.
#include <QPointer>
#include <filesystem>
#include <string>
#include <vector>

#include "FilePermits.h"
#include "PermitAskWin.h"

class TModuleAskWin : public TPermitAskWin {
  Q_OBJECT
 public:
  // dirOfData: the package's folder; modules: the files it brings (resolved paths) with the
  // identities they had when asked.
  TModuleAskWin(const std::string& dirOfData, std::vector<TFileIdentity> modules, QWidget* parent = nullptr);

  const std::vector<TFileIdentity>& Modules() const { return FModules; }

 private:
  std::vector<TFileIdentity> FModules;
};

// Asks about those of the modules of the data package dirOfData (resolved paths) that are
// still to be answered (with askRefused, those refused too: the user may change an answer),
// unless a question open now names one of them already: that question is returned then, so
// the caller can wait for its answer too. Null when there is nothing to ask. The question
// belongs to owner and is shown at once over it, as a dialog that stays above the owner's
// window (TPermitAskWin::MoveOver; a question open already moves over to the new owner);
// over a window that is not modal it does not keep the user from that window meanwhile.
TModuleAskWin* AskAboutModules(const std::string& dirOfData, const std::vector<std::filesystem::path>& modules,
                               QWidget* owner, bool askRefused = false);
// The module questions open now.
std::vector<TModuleAskWin*> ModuleQuestions();
