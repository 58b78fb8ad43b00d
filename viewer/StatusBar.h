#pragma once
// The main window's status bar: a row of panels of fixed widths, some drawn by the window
// itself, with a hint per panel; or one text across the whole bar while a long command
// reports its progress there.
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
  // The panel's rectangle inside the bar; the last one reaches the bar's right end.
  QRect PanelRect(int index) const;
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  std::vector<TPanel> FPanels;
  bool FSimple = false;
  QString FSimpleText;
};
