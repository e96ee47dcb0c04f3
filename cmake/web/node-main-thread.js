// The headless program's main thread waits as a page's does: it spins, and meanwhile serves the file
// calls its threads hand it (every file call of the store's writer and of the scene read-ahead runs on
// the main thread, where the file system lives). Left to block in node's Atomics.wait, it would serve
// them only when its wait ran out: a commit of a dozen file calls then took up to 4 ms per call.
mergeInto(LibraryManager.library, {
  __emscripten_init_main_thread_js: function(tb) {
    __emscripten_thread_init(tb, /*isMainBrowserThread=*/!ENVIRONMENT_IS_WORKER, /*isMainRuntimeThread=*/1,
                             /*canBlock=*/0);
    PThread.threadInit();
  },
});
