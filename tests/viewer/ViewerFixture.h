#pragma once
// The main window's tests run on one small data package: channels (one shifted by an hour,
// one left out of the all-channels view, one switched off), categories (a black list, a
// separator, a switched-off one), favourites, macros and the listings of the week shown on
// the set clock (MainWindowTest).
#include "MainWindowTest.h"

class ViewerTest : public MainWindowTest {
 protected:
  void SetUp() override;

  void WriteCatalogues() const;
  void WriteListings() const;
};
