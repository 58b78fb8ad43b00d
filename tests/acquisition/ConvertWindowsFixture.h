// A small data package with the scripted test converters (tests/fixtures/convmodules) and a
// rich-text description beside one of them, and a font of the test's choosing: what the
// conversion window and its two small windows need to be laid out as the program lays them
// out.
#pragma once

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "ConverterRegistry.h"
#include "Encoding.h"
#include "ModulePermits.h"
#include "Settings.h"
#include "TempDir.h"

class ConvertWindowsTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    fontBefore_ = QApplication::font();
    DefaultIni();
    Ini.DirOfData = "data\\";
    Ini.ShowWarnings = true;
    Ini.ShowHints = true;
    Ini.Converter = 1;  // Script: every source enabled
    namespace fs = std::filesystem;
    fs::create_directories("data/conv");
    // This user has allowed the package's converters.
    for (const char* name : {"conv_script", "conv_inet"}) {
      const fs::path module = fs::path("data/conv") / (std::string(name) + ".vdc");
      fs::copy_file(fs::path(VIDORRA_TEST_CONV_MODULES_DIR) / (std::string(name) + ".vdc"), module);
      RememberModule(FileIdentityOf(module), true);
    }
    fs::copy_file(fs::path(VIDORRA_SOURCE_DIR) / "plugins/converters/Zelvona/files/Zelvona.rtf", "data/conv/inet.rtf");
    unsetenv("VD_TESTCONV_SCRIPT");
  }
  void TearDown() override {
    unsetenv("VD_TESTCONV_SCRIPT");
    QApplication::setFont(fontBefore_);
    DefaultIni();
    IsolatedTest::TearDown();
  }

  // The program's font, Liberation Sans, at `points` (9 is the program's own size), or the
  // system's font at that size where Liberation Sans is missing.
  static void UseFont(int points) {
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("Liberation Sans")))
      font.setFamily(QStringLiteral("Liberation Sans"));
    font.setPointSize(points);
    QApplication::setFont(font);
  }

  // The record of a converter whose description is data/conv/<infoFile>.
  static TOBJConvertInfo Record(const char* infoFile, const std::string& author) {
    TOBJConvertInfo record;
    record.FFileName = "data/conv/conv_inet.vdc";
    VD_SHORT_SET(record.FInfo.Name, "Zelvona");
    VD_SHORT_SET(record.FInfo.Version, "2.6");
    VD_SHORT_SET(record.FInfo.Author, author.c_str());
    VD_SHORT_SET(record.FInfo.InfoFile, infoFile);
    return record;
  }

  // A conversion that logs a row of every kind, with 7 of 10 announced steps done, and
  // `more` after that.
  static void ScriptEveryKindOfRow(const std::string& more = std::string()) {
    std::string script = "steps 10\n";
    for (int i = 0; i < 7; ++i) script += "msg 0\n";
    script += plat::Utf8ToCp1251(
        "msg 0 Канал Светоч: получено 7 дней\n"
        "msg 1 Не удалось загрузить страницу канала \"Балагур\"\n"
        "msg 2 Канал \"Спортивный\" не найден в списке каналов сайта\n"
        "msg 3 Программа на воскресенье ещё не опубликована\n"
        "msg 4 Обработано страниц: 12\n"
        "msg 9 Строка без картинки\n");
    setenv("VD_TESTCONV_SCRIPT", (script + more).c_str(), 1);
  }

 private:
  QFont fontBefore_;
};
