#pragma once
// The channel list editor: which channels the data package has and in which order, which
// are active, and each one's name, listing file, logo, time shift, ignore flag, synonyms
// and description. It reads its own copy of channel.chl and writes it back on OK; the main
// window then reads its channels again. The decisions without a window are ChannelList.h's.
#include <QComboBox>
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "ChannelList.h"
#include "ImageList.h"

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TOwnerDrawComboBox;

#include "LibraryBox.h"

namespace Ui {
class TChannWin;
}

class TChannWin : public QDialog {
  Q_OBJECT
 public:
  explicit TChannWin(QWidget* parent = nullptr);
  ~TChannWin() override;

  QTreeWidget* lvChannels;
  QToolButton* tbAdd;
  QToolButton* tbDel;
  QToolButton* tbLoad;
  QToolButton* tbSave;
  QToolButton* tbSelAll;
  QToolButton* tbClearSel;
  QToolButton* tbUp;
  QToolButton* tbDn;
  QMenu* pmChannels;
  QAction* mAdd;
  QAction* mDel;
  QLabel* stCount;
  QGroupBox* gbLogo;
  TLibraryBox* eImage;
  TOwnerDrawComboBox* cbImages;
  QPushButton* sbLoadImage;
  QPushButton* sbApplyImage;
  QPushButton* sbClear;
  QLineEdit* eName;
  QLineEdit* eName2;
  QLineEdit* eFile;
  QLineEdit* eDescription;
  QLineEdit* edT;
  QSpinBox* udT;
  QCheckBox* cbIgnor;
  QPushButton* bOK;
  QPushButton* bCancel;
  QPushButton* bHelp;

  TImageList Images{28, 17};

  // The rows as they would be written.
  std::vector<TChannelRow> Rows() const;
  int RowCount() const;
  // The image slot of a row, -1 for none.
  int ImageSlot(int row) const;

  void ReadChannels(const std::string& fileName);
  // False when the file could not be written.
  bool WriteChannels(const std::string& fileName);
  void AddChannel(const TChannelEditRow& row);
  void DisposeChannels();
  void LoadImages(const std::string& logo);
  void DisposeImages();
  void LoadNewImages(const std::string& logo);
  void ChangeChannelFile();
  void ChangeChannelImage(int slot);
  void ED(bool enable);
  static void CopyChannel(TChannel& destination, const TChannel& source);

  void lvChannelsSelectItem();
  void tbAddClick();
  void tbDelClick();
  void tbLoadClick();
  void tbSaveClick();
  void tbSelAllClick();
  void tbClearSelClick();
  void tbUpClick();
  void tbDnClick();
  void eNameChange();
  void eName2Change();
  void eFileChange();
  void eDescriptionChange();
  void edTChange();
  void cbIgnorClick();
  void eImageChange();
  void eImageDropDown();
  void cbImagesChange();
  void sbApplyImageClick();
  void sbLoadImageClick();
  void sbClearClick();
  void bOKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  int SelectedRow() const;
  void SelectRow(int row);
  QTreeWidgetItem* SelectedItem() const;
  void MoveChannel(int row, int other);
  // Says, with a message, why rows may not be written; true when they may.
  bool CheckRows(const std::vector<TChannelRow>& rows);
  // Says, with a message naming them, which typed characters the list file's code page
  // cannot hold; true when there are none.
  bool CheckSpelling();
  // Column widths for a window whose widths are not stored yet, from what the columns
  // hold and the room the list has (or, when its size is not stored either, gets).
  void FirstColumnWidths();
  std::string LibraryText() const;
  // False, with the warning, when the list file cannot spell a logo text as it stands.
  bool LogoSpellable(const QString& text);
  void SetLibraryText(const std::string& text);

  std::unique_ptr<Ui::TChannWin> ui;
  std::vector<QPixmap> FPictures;  // the image box's pictures, by entry
  bool FLive = true;
  bool FDropped = false;
  bool FShown = false;
  bool FColumnsStored = false;
  bool FSizeStored = false;
};
