// The module-side helpers: binding by name, the entry-point guards, short strings and lists.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeHost.h"
#include "vidorra_module.hpp"

namespace {
using Lines = std::vector<std::string>;
}

TEST(BindHost, ReportsExactlyTheNamesTheHostLacks) {
  FakeHost host;
  host.Remove(VD_NAME_ConvertKOI2WIN);
  host.Remove(VD_NAME_GetVersion);
  host.Remove(VD_NAME_ReadAllChannelsData);

  std::vector<const char*> missing;
  const vd::HostApi api = vd::BindHost(host.record(), &missing);
  // Stops the test on a wrong count, since the next lines index the vector. ConvertKOI2WIN was
  // removed first but is expected last, so the order of removal plays no part.
  ASSERT_EQ(missing.size(), 3u);
  EXPECT_STREQ(missing[0], "GetVersion");  // in the host's order
  EXPECT_STREQ(missing[1], "ReadAllChannelsData");
  EXPECT_STREQ(missing[2], "ConvertKOI2WIN");
  EXPECT_EQ(api.GetVersion, nullptr);
  EXPECT_EQ(api.ConvertKOI2WIN, nullptr);
  ASSERT_NE(api.GetChannelsCount, nullptr);
  ASSERT_NE(api.ConvertStdWriteData5, nullptr);

  host.channels = {"A", "B"};
  // The fake host counts its entry 0, "[all]", as well: two channels give 3.
  EXPECT_EQ(api.GetChannelsCount(), 3);
}

TEST(BindHost, WithoutAHostEveryNameIsMissing) {
  std::vector<const char*> missing;
  const vd::HostApi api = vd::BindHost(nullptr, &missing);
  EXPECT_EQ(missing.size(), size_t{VD_HOST_FUNCTION_COUNT});
  EXPECT_EQ(api.ConvertMessage, nullptr);

  // A record whose fields are all zero has no get_proc to call, which must count the same as
  // having no host.
  VdHost noLookup{};
  // Cleared so that the count below comes from the second bind alone.
  missing.clear();
  vd::BindHost(&noLookup, &missing);
  EXPECT_EQ(missing.size(), size_t{VD_HOST_FUNCTION_COUNT});
  EXPECT_EQ(vd::Lookup<VdProc>(&noLookup, "GetVersion"), nullptr);
}

TEST(Host, CallTurnsHostFailuresIntoExceptionsAndTakesTheError) {
  FakeHost host;
  host.channels = {"DKT"};
  const vd::Host h(host.record());
  const vd::HostApi api = vd::BindHost(host.record());

  EXPECT_EQ(h.Call(api.GetChannelsCount), 2);
  // The host function writes into a short string passed as its first argument; CallText supplies
  // that buffer and returns the text. Index 1 is channels[0].
  EXPECT_EQ(h.CallText(api.GetChannelName, 1), "DKT");
  EXPECT_EQ(h.CallByName<VdFn_GetVersion>(VD_NAME_GetVersion), 0x0201);

  // The failing call returns 0, which is also a possible number, so Call has to ask the host for a
  // pending error instead of judging the result. The failure is used up by one call, which is why
  // the count is 2 again at the end.
  host.FailNext(VD_NAME_GetChannelsCount, "list unreadable");
  try {
    h.Call(api.GetChannelsCount);
    ADD_FAILURE() << "no exception";
  } catch (const vd::HostError& e) {
    EXPECT_STREQ(e.what(), "list unreadable");
  }
  EXPECT_FALSE(host.HasPendingError());  // catching it handled it
  EXPECT_EQ(h.Call(api.GetChannelsCount), 2);

  // An error without a text still fails.
  host.SetPendingError("");
  // The pending error is an optional holding an empty string, so it still has a value and the host
  // reports a failure.
  EXPECT_THROW(h.ThrowIfFailed(), vd::HostError);

  VdFn_ConvertGetHTML none = nullptr;
  // A function the host lacks is a null pointer after binding; Call must throw rather than jump
  // through it.
  EXPECT_THROW(h.Call(none, "http://127.0.0.1/", nullptr), vd::HostError);
  host.Remove(VD_NAME_ShowMsg);
  // The name is looked up when the call is made, so a removal after h was built still counts.
  EXPECT_THROW(h.CallByName<VdFn_ShowMsg>(VD_NAME_ShowMsg, "text"), vd::HostError);
}

TEST(Guard, EntryPointsNeverLetAnExceptionOut) {
  EXPECT_EQ(vd::Guard([] {}), VD_OK);
  EXPECT_EQ(vd::Guard([] { throw std::runtime_error("x"); }), VD_FAILED);
  EXPECT_EQ(vd::Guard([] { throw vd::ListError("x"); }), VD_FAILED);
  // An int is not a std::exception, so catching that base class alone would let this one through.
  EXPECT_EQ(vd::Guard([] { throw 42; }), VD_FAILED);
  EXPECT_EQ(vd::Guard([] { (void)std::vector<int>().at(1); }), VD_FAILED);

  EXPECT_STREQ(vd::GuardValue<const char*>(nullptr, [] { return "name"; }), "name");
  // The return type is spelled out because a lambda that only throws would otherwise be deduced as
  // returning void.
  EXPECT_EQ(vd::GuardValue<const char*>(nullptr, []() -> const char* { throw std::bad_alloc(); }), nullptr);
  EXPECT_EQ(vd::GuardValue<VdBool>(VD_FALSE, []() -> bool { throw 1; }), VD_FALSE);
  EXPECT_EQ(vd::GuardValue<VdBool>(VD_FALSE, [] { return true; }), VD_TRUE);
}

TEST(ShortStrings, AreCutAtTheirCapacity) {
  struct Case {
    std::string text;
    std::string in255, in50, in10;
  };
  const std::string long300(300, 'x');
  // "ten chars!" has exactly 10 characters and fits whole, while "eleven char" has 11 and loses
  // its last one in the shortest string. The texts with a zero byte are built with a length, as a
  // plain literal would end at that byte.
  const Case cases[] = {
      {"", "", "", ""},
      {"ten chars!", "ten chars!", "ten chars!", "ten chars!"},
      {"eleven char", "eleven char", "eleven char", "eleven cha"},
      {std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3), std::string("a\0b", 3)},
      {long300, long300.substr(0, 255), long300.substr(0, 50), long300.substr(0, 10)},
  };
  for (const Case& c : cases) {
    VdShortString s255;
    VdShortString50 s50;
    VdShortString10 s10;
    vd::Assign(s255, c.text);
    vd::Assign(s50, c.text);
    vd::Assign(s10, c.text);
    EXPECT_EQ(vd::ToString(s255), c.in255);
    EXPECT_EQ(vd::ToString(s50), c.in50);
    EXPECT_EQ(vd::ToString(s10), c.in10);
    // The ShortArg temporary lives until the end of the full expression, so its pointer is still
    // good while ToString reads it.
    EXPECT_EQ(vd::ToString(*vd::ShortArg(c.text).get()), c.in255);
  }

  VdShortString s;
  VD_SHORT_SET(s, "from C");
  // Room for the longest short string, 255 bytes, and the terminating zero.
  char out[256];
  EXPECT_STREQ(vd_short_to_cstr(&s, out), "from C");
  vd_short_assign(&s.len, sizeof s.text, nullptr, 5);  // no text: empty, not a crash
  EXPECT_EQ(s.len, 0);
}

TEST(LocalStrings, TextIsSplitAndJoinedLikeTheHostsLists) {
  struct Case {
    std::string text;
    Lines lines;
    std::string joined;  // the text read back
  };
  // A break ends a line, so a trailing one adds no empty line, but "\r\n" alone is one empty line.
  // In "a\r\r\nb" the first \r ends "a" and the \r\n after it ends an empty line. Joining uses
  // \r\n between lines and none after the last, so the text read back can differ from the input.
  const Case cases[] = {
      {"", {}, ""},
      {"a", {"a"}, "a"},
      {"a\r\nb", {"a", "b"}, "a\r\nb"},
      {"a\r\nb\r\n", {"a", "b"}, "a\r\nb"},
      {"a\n\nb", {"a", "", "b"}, "a\r\n\r\nb"},
      {"a\rb\r", {"a", "b"}, "a\r\nb"},
      {"a\r\r\nb", {"a", "", "b"}, "a\r\n\r\nb"},
      {"\r\n", {""}, ""},
      {std::string("z\0y", 3), {std::string("z\0y", 3)}, std::string("z\0y", 3)},
  };
  for (const Case& c : cases) {
    // The list starts with lines in it to show that SetText replaces them instead of appending.
    vd::LocalStrings list({"old", "lines"});
    vd::Strings view(list);
    view.SetText(c.text);
    EXPECT_EQ(list.texts(), c.lines) << c.text;
    EXPECT_EQ(view.Text(), c.joined) << c.text;
  }
}

TEST(Strings, OperationsAndTheirErrors) {
  int objectA = 0;
  vd::LocalStrings list;
  list.AddObject("first", &objectA);
  vd::Strings view(list);

  // Add returns the index of the new line, here 1 because one line is already present.
  EXPECT_EQ(view.Add("second"), 1);
  EXPECT_EQ(view.Count(), 2);
  EXPECT_EQ(view.Get(1), "second");
  EXPECT_EQ(view.Object(0), &objectA);
  EXPECT_EQ(view.Object(1), nullptr);
  view.Put(0, "FIRST");
  EXPECT_EQ(view.Object(0), &objectA);  // replacing the text keeps the object
  EXPECT_EQ(view.Text(), "FIRST\r\nsecond");

  // Bad indexes fail without touching the list.
  for (int32_t bad : {-1, 2, INT32_MAX, INT32_MIN}) {
    // With two lines the valid indexes are 0 and 1, so -1 and 2 lie just outside and the other two
    // are the ends of the int32_t range.
    EXPECT_THROW(view.Get(bad), vd::ListError) << bad;
    EXPECT_THROW(view.Put(bad, "x"), vd::ListError) << bad;
    EXPECT_THROW(view.Object(bad), vd::ListError) << bad;
    EXPECT_THROW(view.Remove(bad), vd::ListError) << bad;
  }
  EXPECT_EQ(list.texts(), (Lines{"FIRST", "second"}));

  view.Remove(0);
  EXPECT_EQ(list.texts(), (Lines{"second"}));
  view.Clear();
  EXPECT_EQ(view.Count(), 0);

  // The raw operations refuse null out-pointers instead of writing through them.
  VdStrings* raw = list;
  // The index out-pointer is optional for add. This line also makes index 0 valid, so the two
  // failures that follow come from the null pointers and not from a bad index.
  raw->ops->add(raw, "x", 1, nullptr);
  EXPECT_EQ(raw->ops->get(raw, 0, nullptr, nullptr), VD_FAILED);
  EXPECT_EQ(raw->ops->object(raw, 0, nullptr), VD_FAILED);
  EXPECT_EQ(raw->ops->add(raw, nullptr, 3, nullptr), VD_FAILED);
  EXPECT_EQ(raw->ops->add(raw, nullptr, 0, nullptr), VD_OK);  // an empty line

  // A view with no list behind it, and below one whose list has no operations table, must both
  // throw instead of dereferencing null.
  const vd::Strings none;
  EXPECT_THROW((void)none.Count(), vd::ListError);
  VdStrings noOps{nullptr, nullptr};
  EXPECT_THROW((void)vd::Strings(&noOps).Count(), vd::ListError);
}

TEST(LentList, GivesTheListBackOnceWhateverHappens) {
  FakeHost host;
  host.channels = {"DKT"};
  const vd::HostApi api = vd::BindHost(host.record());
  {
    vd::LentList list(api.DisposeData);
    api.ReadChannelData(1, 45000.0, list.Out());
    ASSERT_NE(list.get(), nullptr);
    EXPECT_EQ(list.view().Count(), 2);
    EXPECT_EQ(list.view().Programme(0)->FBegin, 360);
    EXPECT_EQ(host.LentLists(), 1u);

    // ReadChannelData overwrites the pointer without looking at it, so Out() has to return the
    // held list before handing out the address again. Otherwise the first list would stay lent and
    // the count would be 2.
    api.ReadChannelData(1, 45000.0, list.Out());  // taking another gives the first back
    EXPECT_EQ(host.disposeCalls, 1);
    EXPECT_EQ(host.LentLists(), 1u);
  }
  // Leaving the scope returned the second list: one give-back from Out() and one from the
  // destructor.
  EXPECT_EQ(host.disposeCalls, 2);
  EXPECT_EQ(host.LentLists(), 0u);

  {
    vd::LentList never(api.DisposeData);  // nothing borrowed: nothing given back
  }
  EXPECT_EQ(host.disposeCalls, 2);

  vd::LocalStrings local;
  {
    // The list placed here belongs to the test, and the destructor has no function to call for it.
    vd::LentList orphan(nullptr);  // a host without DisposeData: the variable is just dropped
    *orphan.Out() = local;
  }
}
