#include "WindowManager.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "GuiTestSupport.h"

#ifdef VIDORRA_TEST_XCB
#include <xcb/xcb.h>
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

#endif

}  // namespace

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
