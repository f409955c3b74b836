// A mouse and a keyboard for tests on wlroots compositors (sway), through
// zwlr_virtual_pointer_manager_v1 and zwp_virtual_keyboard_manager_v1: no X
// tool such as xdotool reaches a Wayland seat.
//
//   e2e-virtual-input WIDTH HEIGHT
//
// WIDTH and HEIGHT are the output's size. It reads lines from standard input:
//   click X Y BUTTON   moves the pointer to (X, Y) and clicks BUTTON (left,
//                      right, middle; none only moves)
//   key NAME           presses and releases a key (xkb name: Escape, Down, a)
// and answers each with "done" once the compositor has handled it, or with
// "error". Both devices live until standard input ends: a seat that loses
// its only pointer makes Xwayland ask for a relative pointer on a dead one,
// which crashes sway 1.7, and a keyboard that comes and goes for each key
// sends keys before the programs have set it up.

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The protocols' interfaces as the wire knows them, requests in protocol
// order: no XML of these protocols ships with the compositor's packages.
extern const wl_interface VirtualPointerInterface;
extern const wl_interface VirtualKeyboardInterface;

const wl_interface *const NoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface *const CreatePointerTypes[] = {&wl_seat_interface, &VirtualPointerInterface};
const wl_interface *const CreateKeyboardTypes[] = {&wl_seat_interface, &VirtualKeyboardInterface};

const wl_interface **types(const wl_interface *const *list) { return const_cast<const wl_interface **>(list); }

const wl_message PointerManagerRequests[] = {
    {"create_virtual_pointer", "?on", types(CreatePointerTypes)},
    {"destroy", "", types(NoTypes)},
};
const wl_interface PointerManagerInterface = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, PointerManagerRequests, 0, nullptr};

enum PointerRequest : uint32_t { Motion, MotionAbsolute, Button, Axis, Frame, AxisSource, AxisStop, AxisDiscrete };
const wl_message PointerRequests[] = {
    {"motion", "uff", types(NoTypes)},   {"motion_absolute", "uuuuu", types(NoTypes)},
    {"button", "uuu", types(NoTypes)},   {"axis", "uuf", types(NoTypes)},
    {"frame", "", types(NoTypes)},       {"axis_source", "u", types(NoTypes)},
    {"axis_stop", "uu", types(NoTypes)}, {"axis_discrete", "uufi", types(NoTypes)},
    {"destroy", "", types(NoTypes)},
};
const wl_interface VirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, PointerRequests, 0, nullptr};

const wl_message KeyboardManagerRequests[] = {
    {"create_virtual_keyboard", "on", types(CreateKeyboardTypes)},
};
const wl_interface KeyboardManagerInterface = {"zwp_virtual_keyboard_manager_v1", 1, 1,
                                               KeyboardManagerRequests,           0, nullptr};

enum KeyboardRequest : uint32_t { Keymap, Key, Modifiers };
const wl_message KeyboardRequests[] = {
    {"keymap", "uhu", types(NoTypes)},
    {"key", "uuu", types(NoTypes)},
    {"modifiers", "uuuu", types(NoTypes)},
    {"destroy", "", types(NoTypes)},
};
const wl_interface VirtualKeyboardInterface = {"zwp_virtual_keyboard_v1", 1, 4, KeyboardRequests, 0, nullptr};

struct Globals
{
    wl_seat *seat = nullptr;
    wl_proxy *pointerManager = nullptr;
    wl_proxy *keyboardManager = nullptr;
};

void onGlobal(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    auto *globals = static_cast<Globals *>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && globals->seat == nullptr)
        globals->seat = static_cast<wl_seat *>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, PointerManagerInterface.name) == 0)
        globals->pointerManager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &PointerManagerInterface, 1));
    else if (std::strcmp(interface, KeyboardManagerInterface.name) == 0)
        globals->keyboardManager =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &KeyboardManagerInterface, 1));
}

void onGlobalRemove(void *, wl_registry *, uint32_t) {}

const wl_registry_listener RegistryListener = {onGlobal, onGlobalRemove};

uint32_t now()
{
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<uint32_t>(time.tv_sec * 1000 + time.tv_nsec / 1000000);
}

uint32_t buttonCode(const char *name)
{
    if (std::strcmp(name, "left") == 0)
        return BTN_LEFT;
    if (std::strcmp(name, "right") == 0)
        return BTN_RIGHT;
    if (std::strcmp(name, "middle") == 0)
        return BTN_MIDDLE;
    return 0;
}

// The keyboard's layout (the system's default, "us" where none is set), in
// shared memory as the protocol hands it over; -1 when it cannot be made.
int keymapFile(xkb_keymap *keymap, uint32_t &size)
{
    char *text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    if (text == nullptr)
        return -1;
    size = static_cast<uint32_t>(std::strlen(text) + 1);
    const int fd = memfd_create("e2e-keymap", MFD_CLOEXEC);
    const bool written = fd >= 0 && write(fd, text, size) == static_cast<ssize_t>(size);
    std::free(text);
    if (!written && fd >= 0)
        close(fd);
    return written ? fd : -1;
}

// The evdev code of the key that gives the keysym named name without
// modifiers; 0 when no key of the layout does.
uint32_t keyCode(xkb_keymap *keymap, const char *name)
{
    const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol)
        return 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t *symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &symbols);
        if (count == 1 && symbols[0] == wanted)
            return code - 8; // xkb numbers keys 8 above evdev
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const auto number = [](const char *text) { return static_cast<uint32_t>(std::strtoul(text, nullptr, 10)); };
    const uint32_t width = number(argv[1]);
    const uint32_t height = number(argv[2]);

    wl_display *display = wl_display_connect(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    Globals globals;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (globals.seat == nullptr || globals.pointerManager == nullptr || globals.keyboardManager == nullptr) {
        std::fprintf(stderr, "the compositor offers no virtual pointer or keyboard\n");
        return 1;
    }
    xkb_context *context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap *keymap = context ? xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS) : nullptr;
    uint32_t keymapSize = 0;
    const int keymapFd = keymap ? keymapFile(keymap, keymapSize) : -1;
    if (keymapFd < 0) {
        std::fprintf(stderr, "no keyboard layout\n");
        return 1;
    }

    wl_proxy *pointer =
        wl_proxy_marshal_constructor(globals.pointerManager, 0, &VirtualPointerInterface, globals.seat, nullptr);
    wl_proxy *keyboard =
        wl_proxy_marshal_constructor(globals.keyboardManager, 0, &VirtualKeyboardInterface, globals.seat, nullptr);
    wl_proxy_marshal(keyboard, Keymap, uint32_t{XKB_KEYMAP_FORMAT_TEXT_V1}, keymapFd, keymapSize);
    close(keymapFd);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    std::printf("ready\n");
    std::fflush(stdout);

    char command[16] = {};
    while (std::scanf("%15s", command) == 1) {
        bool understood = false;
        unsigned x = 0;
        unsigned y = 0;
        char name[64] = {};
        if (std::strcmp(command, "click") == 0 && std::scanf("%u %u %15s", &x, &y, name) == 3) {
            understood = true;
            wl_proxy_marshal(pointer, MotionAbsolute, now(), uint32_t{x}, uint32_t{y}, width, height);
            wl_proxy_marshal(pointer, Frame);
            if (const uint32_t button = buttonCode(name); button != 0) {
                wl_proxy_marshal(pointer, Button, now(), button, uint32_t{WL_POINTER_BUTTON_STATE_PRESSED});
                wl_proxy_marshal(pointer, Frame);
                wl_proxy_marshal(pointer, Button, now(), button, uint32_t{WL_POINTER_BUTTON_STATE_RELEASED});
                wl_proxy_marshal(pointer, Frame);
            }
        } else if (std::strcmp(command, "key") == 0 && std::scanf("%63s", name) == 1) {
            if (const uint32_t code = keyCode(keymap, name); code != 0) {
                understood = true;
                wl_proxy_marshal(keyboard, Key, now(), code, uint32_t{WL_KEYBOARD_KEY_STATE_PRESSED});
                wl_proxy_marshal(keyboard, Key, now(), code, uint32_t{WL_KEYBOARD_KEY_STATE_RELEASED});
            }
        }
        // Once the compositor has handled every request above.
        if (wl_display_roundtrip(display) < 0)
            return 1;
        std::printf(understood ? "done\n" : "error\n");
        std::fflush(stdout);
    }
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    wl_display_disconnect(display);
    return 0;
}
