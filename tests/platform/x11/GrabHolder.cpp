// Another X client that holds a key grab (Super+Shift+E with every lock variant) until killed,
// so that a test can see its own grab refused.
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, 'e');
    const uint16_t base = XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT;
    const uint16_t locks[] = {0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK,
                              XCB_MOD_MASK_2 | XCB_MOD_MASK_LOCK};
    for (uint16_t lock : locks)
        xcb_grab_key(c, 1, root, base | lock, codes[0], XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    free(codes);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    std::printf("grabbed\n");
    std::fflush(stdout);
    pause();
}
