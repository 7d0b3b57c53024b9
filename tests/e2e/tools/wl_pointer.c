/* A pointer for tests on a wlroots compositor (wlr-virtual-pointer-unstable-v1).
 * It stays connected, so clients keep their pointer between commands, and reads
 * them from standard input, one a line:
 *   move X Y W H     the pointer to X,Y of a W x H layout
 *   press N, release N   Linux button code N (272 left, 273 right)
 *   sync             answers "ok" once the compositor has had everything before
 * The protocol's interfaces are described here by hand; only its requests are used. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

/* Turns command lines into requests on a virtual pointer. The registry listener binds a seat and
   the manager, main creates the pointer from the two, and the loop then sends each command
   followed by a frame. The request tables must match the protocol in order and signature, because
   libwayland encodes arguments from them. This early declaration lets the type tables refer to an
   interface whose own definition needs its request table first. */
static const struct wl_interface pointer_interface;

/* One entry for each argument of "?on": the optional seat, then the new pointer. */
static const struct wl_interface* create_types[] = {&wl_seat_interface, &pointer_interface};
/* Plain arguments need null entries, and the longest such signature, "uuuuu", has five. */
static const struct wl_interface* no_types[] = {NULL, NULL, NULL, NULL, NULL};
static const struct wl_interface* output_types[] = {&wl_seat_interface, &wl_output_interface,
                                                    &pointer_interface};

/* A request's position is its opcode. The leading 2 in the last signature is the version that
   introduced it, not an argument. */
static const struct wl_message manager_requests[] = {
    {"create_virtual_pointer", "?on", create_types},
    {"destroy", "", no_types},
    {"create_virtual_pointer_with_output", "2?o?on", output_types},
};
static const struct wl_interface manager_interface = {
    "zwlr_virtual_pointer_manager_v1", 2, 3, manager_requests, 0, NULL};

/* These are opcodes and must follow the order of pointer_requests. The unused ones hold places:
   without AXIS, FRAME would drop from 4 to 3 and send the wrong request. */
enum { MOTION, MOTION_ABSOLUTE, BUTTON, AXIS, FRAME, AXIS_SOURCE, AXIS_STOP, AXIS_DISCRETE, DESTROY };
static const struct wl_message pointer_requests[] = {
    {"motion", "uff", no_types},         {"motion_absolute", "uuuuu", no_types},
    {"button", "uuu", no_types},         {"axis", "uuf", no_types},
    {"frame", "", no_types},             {"axis_source", "u", no_types},
    {"axis_stop", "uu", no_types},       {"axis_discrete", "uufi", no_types},
    {"destroy", "", no_types},
};
static const struct wl_interface pointer_interface = {"zwlr_virtual_pointer_v1", 2, 9,
                                                      pointer_requests, 0, NULL};

static struct wl_seat* seat;
static struct wl_proxy* manager;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  (void)version;
  /* The first seat announced is kept; later ones are ignored. */
  if (strcmp(interface, "wl_seat") == 0 && seat == NULL)
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (strcmp(interface, manager_interface.name) == 0)
    manager = wl_registry_bind(registry, name, &manager_interface, 1);
}

/* Does nothing, but libwayland aborts if an event arrives for an empty listener entry. */
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener listener = {global, global_remove};

static uint32_t now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  /* The cast wraps after about 49.7 days, so only differences between times mean anything. */
  return (uint32_t)(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "wl_pointer: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, NULL);
  /* Waits until the globals have been announced; before that both pointers would still be null. */
  wl_display_roundtrip(display);
  if (seat == NULL || manager == NULL) {
    fprintf(stderr, "wl_pointer: the compositor offers no virtual pointer\n");
    return 1;
  }
  /* Opcode 0 is create_virtual_pointer, and the final NULL holds the place of the new object's id. */
  struct wl_proxy* pointer = wl_proxy_marshal_constructor(manager, 0, &pointer_interface, seat, NULL);
  wl_display_roundtrip(display);

  char line[128];
  /* Without line buffering, "ok" would sit in the buffer when stdout is a pipe and the waiting
     test would hang. */
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin) != NULL) {
    unsigned x, y, w, h, button;
    /* A line with missing numbers matches no branch and is ignored without a message. */
    if (sscanf(line, "move %u %u %u %u", &x, &y, &w, &h) == 4) {
      wl_proxy_marshal(pointer, MOTION_ABSOLUTE, now_ms(), x, y, w, h);
      wl_proxy_marshal(pointer, FRAME);
    } else if (sscanf(line, "press %u", &button) == 1) {
      wl_proxy_marshal(pointer, BUTTON, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
      wl_proxy_marshal(pointer, FRAME);
    } else if (sscanf(line, "release %u", &button) == 1) {
      wl_proxy_marshal(pointer, BUTTON, now_ms(), button, WL_POINTER_BUTTON_STATE_RELEASED);
      wl_proxy_marshal(pointer, FRAME);
    } else if (strncmp(line, "sync", 4) == 0) {
      /* The round trip also flushes, so the flush at the end of the loop can be skipped. */
      wl_display_roundtrip(display);
      printf("ok\n");
      continue;
    }
    wl_display_flush(display);
  }
  /* The request tells the compositor, while wl_proxy_destroy frees just the client's side. The
     round trip then delivers the request before the connection closes. */
  wl_proxy_marshal(pointer, DESTROY);
  wl_proxy_destroy(pointer);
  wl_display_roundtrip(display);
  wl_display_disconnect(display);
  return 0;
}
