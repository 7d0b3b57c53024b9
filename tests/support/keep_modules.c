// Preloaded into the program by the sanitizer suite: nothing is ever unloaded.
// A library unloaded at exit takes the names of its frames with it, so the leak
// check at exit could neither name nor suppress what it still holds; on Wayland
// Qt loads Mesa's software GL driver, which is unloaded so and keeps such a
// block. Kept loaded, its data is scanned and the block is found still held.
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
