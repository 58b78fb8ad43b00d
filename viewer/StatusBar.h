#pragma once
// The main window's status bar: a row of panels of fixed widths, some drawn by the window
// itself, with a hint per panel; or one text across the whole bar while a long command
// reports its progress there. The last panel reaches the bar's right end and always shows
// its whole text: in a bar too narrow for every panel, the panels before it give way, the
// nearest first.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class TStatusBar : public QWidget {
  Q_OBJECT
 public:
  struct TPanel {
    int Width = 50;
    QString Text;  // drawn as plain text
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool OwnerDraw = false;
  };

  explicit TStatusBar(QWidget* parent = nullptr);

  void SetPanels(std::vector<TPanel> panels);
  int PanelCount() const { return static_cast<int>(FPanels.size()); }
  const TPanel& Panel(int index) const { return FPanels.at(static_cast<std::size_t>(index)); }
  void SetPanelText(int index, const QString& text);
  void SetPanelWidth(int index, int width);
  // The panel's rectangle inside the bar, as shown at the bar's width (see above); empty for
  // a panel that gave way entirely.
  QRect PanelRect(int index) const;
  // Where a text panel's text is drawn: inside its frame, less a margin at each side.
  QRect TextRect(int index) const;
  // The panel whose horizontal extent holds x strictly inside, -1 when none.
  int PanelAt(int x) const;
  // Width of a text in the bar's own font.
  int TextWidth(const QString& text) const;

  // One text across the bar in place of the panels.
  void SetSimplePanel(bool simple);
  bool SimplePanel() const { return FSimple; }
  void SetSimpleText(const QString& text);
  const QString& SimpleText() const { return FSimpleText; }

  // Paints an owner-drawn panel; the painter is clipped to the panel.
  std::function<void(QPainter& painter, int index, const QRect& rect)> OnDrawPanel;
  // The mouse moved over the bar (x in bar coordinates).
  std::function<void(int x)> OnMouseMove;

  QSize sizeHint() const override;
  // As narrow as the last panel with its whole text.
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  // The panels' widths as shown at the bar's width.
  std::vector<int> ShownWidths() const;
  // The width a panel needs to show the text whole.
  int WidthForText(const QString& text) const;

  std::vector<TPanel> FPanels;
  bool FSimple = false;
  QString FSimpleText;
};
