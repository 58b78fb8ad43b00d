// The progress window: its form's names and size, laid out for the font, showing module
// texts literally and placed in the middle of the window it belongs to.
#include "ProgressWin.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <cstdlib>

#include <gtest/gtest.h>

#include "WidgetFit.h"

namespace {

TEST(ProgressWin, KeepsItsFormsNamesAndSizeAndGrowsOnlyForTheFont) {
  const QFont before = QApplication::font();
  for (const int points : {9, 16}) {
    SCOPED_TRACE(points);
    QFont font = before;
    font.setPointSize(points);
    QApplication::setFont(font);
    TProgressWin win;
    EXPECT_EQ(win.objectName(), QStringLiteral("ProgressWin"));
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Идет процесс..."));
    EXPECT_EQ(win.TextLabel()->objectName(), QStringLiteral("stText"));
    EXPECT_EQ(win.ProgressBar()->objectName(), QStringLiteral("pbProgress"));
    EXPECT_EQ(win.ProgressBar()->minimum(), 0);
    EXPECT_EQ(win.ProgressBar()->maximum(), 100);
    EXPECT_FALSE(win.FCloseAtEnd);
    EXPECT_GE(win.width(), 289);
    EXPECT_GE(win.height(), 81);
    EXPECT_EQ(win.minimumSize(), win.maximumSize());

    // A text longer than the window is cut; the window keeps its size.
    const QSize size = win.size();
    win.SetText(QStringLiteral("<b>Страница</b> ") + QString(300, QLatin1Char('x')));
    ShowForFit(win);
    EXPECT_EQ(win.size(), size);
    EXPECT_EQ(win.TextLabel()->textFormat(), Qt::PlainText);
    win.SetText(QStringLiteral("Загрузка страницы 3 из 7..."));
    EXPECT_EQ(FitFaults(win), std::vector<std::string>{});
  }
  QApplication::setFont(before);
}

TEST(ProgressWin, OpensInTheMiddleOfItsWindowOrOfTheScreen) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  QApplication::processEvents();
  TProgressWin over(&owner);
  EXPECT_LE(std::abs(over.geometry().center().x() - owner.frameGeometry().center().x()), 3);
  EXPECT_LE(std::abs(over.geometry().center().y() - owner.frameGeometry().center().y()), 3);

  TProgressWin alone;
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(std::abs(alone.geometry().center().x() - screen.center().x()), 3);
  EXPECT_LE(std::abs(alone.geometry().center().y() - screen.center().y()), 3);
}

}  // namespace
