#include "WindowManager.h"

#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QPoint>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "GuiTestSupport.h"

#ifdef VIDORRA_TEST_XCB
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

namespace {

std::vector<QWindow*> ShownWindows() {
  std::vector<QWindow*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    const Qt::WindowType type = widget->windowType();
    if (!widget->isVisible() || widget->windowHandle() == nullptr) continue;
    if (type != Qt::Window && type != Qt::Dialog) continue;
    windows.push_back(widget->windowHandle());
  }
  return windows;
}

#ifdef VIDORRA_TEST_XCB

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(xcb_intern_atom_reply(connection, cookie, nullptr),
                                                                      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// Whether the window manager on the root window says it answers the request.
bool ManagerAnswers(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t request) {
  const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
  const xcb_get_property_cookie_t cookie =
      xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096);
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(connection, cookie, nullptr), &std::free);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  for (int i = 0; i < count; ++i)
    if (atoms[i] == request) return true;
  return false;
}

// Notes the manager's answer: the frame extents property written on the window asked about.
class TAnswerFilter : public QAbstractNativeEventFilter {
 public:
  TAnswerFilter(xcb_window_t window, xcb_atom_t extents) : FWindow(window), FExtents(extents) {}
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
    if (notify->window == FWindow && notify->atom == FExtents) Answered = true;
    return false;
  }
  bool Answered = false;

 private:
  xcb_window_t FWindow;
  xcb_atom_t FExtents;
};

// The question goes to the manager on the program's own connection, after everything the
// program asked before, and is about a window of its own that is never shown: managers answer
// it for a window they do not manage yet, and only ever write the property in answer.
bool WaitForManagerAnswer() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return true;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  if (screen == nullptr) return true;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  if (request == XCB_ATOM_NONE || !ManagerAnswers(connection, screen->root, request)) return true;

  const xcb_window_t asked = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, asked, screen->root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  TAnswerFilter filter(asked, Atom(connection, "_NET_FRAME_EXTENTS"));
  QCoreApplication::instance()->installNativeEventFilter(&filter);
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = asked;
  message.type = request;
  xcb_send_event(connection, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
  const bool answered = WaitUntil([&] { return filter.Answered; });
  QCoreApplication::instance()->removeNativeEventFilter(&filter);
  xcb_destroy_window(connection, asked);
  xcb_flush(connection);
  return answered;
}

// One XTestFakeInput request: an input event the server handles as if a device sent it.
struct TFakeInput {
  std::uint8_t majorOpcode = 0;  // these three are filled in by xcb
  std::uint8_t minorOpcode = 0;
  std::uint16_t length = 0;
  std::uint8_t type = 0;    // 4: button press, 5: button release, 6: motion
  std::uint8_t detail = 0;  // the button; for a motion 0, an absolute one
  std::uint8_t pad0[2] = {};
  std::uint32_t time = 0;  // no delay
  xcb_window_t root = 0;
  std::uint8_t pad1[8] = {};
  std::int16_t rootX = 0;
  std::int16_t rootY = 0;
  std::uint8_t pad2[7] = {};
  std::uint8_t deviceId = 0;
};
static_assert(sizeof(TFakeInput) == 36);

void SendFakeInput(xcb_connection_t* connection, TFakeInput input) {
  static xcb_extension_t extension = {"XTEST", 0};
  static const xcb_protocol_request_t request = {2, &extension, 2 /* FakeInput */, 1};
  iovec parts[4] = {};
  parts[2].iov_base = &input;
  parts[2].iov_len = sizeof(input);
  xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &request);
}

// The child of the root window that holds `window`: the frame the manager put it in, or the
// window itself when it has none. None when the window is not there.
xcb_window_t RootChildOf(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
    if (!tree) return XCB_WINDOW_NONE;
    if (tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) return window;
    window = tree->parent;
  }
}

#endif

}  // namespace

bool ClickOnScreen(const QPoint& global) {
#ifdef VIDORRA_TEST_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr) return false;
  std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
      xcb_query_extension_reply(connection, xcb_query_extension(connection, 5, "XTEST"), nullptr), &std::free);
  if (!extension || !extension->present) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // The screen's pixels: Qt's global coordinates are device-independent.
  const qreal ratio = qGuiApp->devicePixelRatio();
  TFakeInput move;
  move.type = 6;
  move.root = screen->root;
  move.rootX = static_cast<std::int16_t>(qRound(global.x() * ratio));
  move.rootY = static_cast<std::int16_t>(qRound(global.y() * ratio));
  SendFakeInput(connection, move);
  for (const std::uint8_t type : {std::uint8_t{4}, std::uint8_t{5}}) {
    TFakeInput button;
    button.type = type;
    button.detail = 1;
    SendFakeInput(connection, button);
  }
  xcb_flush(connection);
  return true;
#else
  (void)global;
  return false;
#endif
}

bool ClickBeside(QWidget& window, const QWidget& cover) {
  // As a user does: once the window over it has come up, with the focus.
  EXPECT_TRUE(WaitUntil([&] { return cover.isActiveWindow(); }));
  const QRect covered = cover.frameGeometry();
  const auto idle = [&window](const QPoint& at) {
    const QWidget* child = window.childAt(at);
    return child == nullptr || qobject_cast<const QAbstractItemView*>(child->parentWidget()) != nullptr;
  };
  for (int y = window.height() - 8; y > 0; y -= 16)
    for (int x = 4; x < window.width(); x += 32) {
      const QPoint spot = window.mapToGlobal(QPoint(x, y));
      if (covered.contains(spot) || !idle(QPoint(x, y))) continue;
      const bool clicked = ClickOnScreen(spot);
      EXPECT_TRUE(clicked);
      WaitForWindowManager();
      return clicked;
    }
  ADD_FAILURE() << "no free spot to click";
  return false;
}

bool SaveScreen(const std::filesystem::path& folder, const std::string& name, const std::string& step) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // What a window has still to paint is painted first.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) window->repaint();
  QApplication::processEvents();
  QScreen* screen = QGuiApplication::primaryScreen();
  const int dpi = qRound(screen->logicalDotsPerInch() * screen->devicePixelRatio());
  const std::filesystem::path file = folder / (name + "-" + std::to_string(dpi) + "dpi-" + step + ".png");
  const bool saved = screen->grabWindow(0).save(QString::fromStdString(file.string()));
  EXPECT_TRUE(saved) << file;
  return saved;
}

bool IsStackedAbove(const QWidget* upper, const QWidget* lower) {
#ifdef VIDORRA_TEST_XCB
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  if (connection == nullptr || upper == nullptr || lower == nullptr || !upper->isVisible() || !lower->isVisible())
    return false;
  const xcb_window_t top = RootChildOf(connection, static_cast<xcb_window_t>(upper->window()->winId()));
  const xcb_window_t bottom = RootChildOf(connection, static_cast<xcb_window_t>(lower->window()->winId()));
  if (top == XCB_WINDOW_NONE || bottom == XCB_WINDOW_NONE || top == bottom) return false;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr), &std::free);
  if (!tree) return false;
  // The root's children come from the bottom of the stack to its top.
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  int topAt = -1, bottomAt = -1;
  for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
    if (children[i] == top) topAt = i;
    if (children[i] == bottom) bottomAt = i;
  }
  return topAt >= 0 && bottomAt >= 0 && topAt > bottomAt;
#else
  (void)upper;
  (void)lower;
  return false;
#endif
}

bool WaitForWindowManager() {
  QApplication::processEvents();
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return true;
  bool settled = WaitUntil([&] {
    for (const QWindow* window : ShownWindows())
      if (!window->isExposed()) return false;
    return true;
  });
#ifdef VIDORRA_TEST_XCB
  settled = WaitForManagerAnswer() && settled;
#endif
  // What the answers brought (new places and sizes) is handled before the test reads them.
  QGuiApplication::sync();
  return settled;
}

bool StaysStackedAbove(const QWidget* upper, const QWidget* lower) {
  return WaitUntil([&] { return IsStackedAbove(upper, lower); });
}
