// The channel list editor opened from the main window, and what the window does after it.
#include <QDialog>
#include <QPointer>

#include "ChannelBox.h"
#include "Channels.h"
#include "MainWin.h"

void TMainWin::mOptionsChannelsClick() {
  QPointer<TChannWin> editor = new TChannWin(this);
  const int result = editor->exec();
  if (!editor) return;
  delete editor;
  if (result == QDialog::Accepted) ChannelsEdited();
}

void TMainWin::ChannelsEdited() {
  // The box keeps its place in the list while the new list is long enough.
  const int index = cbChannel->currentIndex();
  DisposeChannels();
  ReadChannels();
  {
    const QSignalBlocker block(cbChannel);
    cbChannel->setCurrentIndex(index >= 0 && index < cbChannel->count() ? index : 0);
  }
  // The channels' files may have changed under the same indices: the week is read afresh.
  ReloadWeek();
}
