# The browser build (emcmake cmake): the libraries come from build-web/libs/prefix, built by
# scripts/setup-web from Debian's sources; nothing of the host's /usr/include or pkg-config is seen.
# The same targets as the desktop build are defined here, so the rest of CMakeLists.txt is unchanged.
set(SKILLET_WEB_LIBS "${CMAKE_BINARY_DIR}/libs" CACHE PATH "Libraries built by scripts/setup-web")
set(prefix "${SKILLET_WEB_LIBS}/prefix")
set(headers "${SKILLET_WEB_LIBS}/headers")
if(NOT EXISTS "${prefix}/lib/libSDL2.a" OR NOT EXISTS "${headers}/nlohmann/json.hpp")
  message(FATAL_ERROR "No browser libraries in ${SKILLET_WEB_LIBS}: run scripts/setup-web first")
endif()

# Threads: the store's writer and the scene read-ahead run on workers (shared memory), so every object is
# built with atomics. Symmetric transfer between routines needs wasm tail calls.
add_compile_options(-pthread -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-pthread -mtail-call)
include_directories(BEFORE SYSTEM "${CMAKE_SOURCE_DIR}/cmake/web/include")
# Exceptions are caught only in the functions that catch one (each by its mangled name: a function's
# catch elsewhere costs nothing, a call inside these pays the unwinding check). A throw that nothing
# catches still ends the program, as on the desktop.
#  - the compact scene's read and a deferred part's read: the reader's fault, a one-line error;
#  - a JSON file's parse: nlohmann's number errors;
#  - the store id: std::random_device may refuse.
set(SKILLET_WEB_CATCHING
  _ZN8platform7compact4readENSt3__217basic_string_viewIcNS1_11char_traitsIcEEEERKNS_12TypeRegistryERKNS1_8functionIFiS5_EEERNS_16SceneDescriptionERNS1_12basic_stringIcS4_NS1_9allocatorIcEEEE
  _ZNK8platform7compact12_GLOBAL__N_110UnreadPart4readERKNS_16SceneDescriptionERNSt3__26vectorINS_10ObjectDescENS6_9allocatorIS8_EEEERNS6_12basic_stringIcNS6_11char_traitsIcEENS9_IcEEEE
  _ZN8platform13ContentFolder9parseJsonENSt3__217basic_string_viewIcNS1_11char_traitsIcEEEERN8nlohmann16json_abi_v3_11_210basic_jsonINS1_3mapENS1_6vectorENS1_12basic_stringIcS4_NS1_9allocatorIcEEEEbxydSC_NS7_14adl_serializerENSA_IhNSC_IhEEEEEERSE_
  _ZN8platform11prefsdetail12_GLOBAL__N_113randomStoreIdEv)
list(JOIN SKILLET_WEB_CATCHING "," catching)
add_compile_options("-sEXCEPTION_CATCHING_ALLOWED=[${catching}]")
add_link_options("-sEXCEPTION_CATCHING_ALLOWED=[${catching}]")
set(SKILLET_STB_INCLUDE "${headers}/stb")

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${prefix}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${prefix}/lib/libsqlite3.a")
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_include_directories(ZLIB::ZLIB SYSTEM INTERFACE "${prefix}/include")
target_link_libraries(ZLIB::ZLIB INTERFACE "${prefix}/lib/libz.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${headers}")
add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET SYSTEM INTERFACE "${prefix}/include/bullet")
target_link_libraries(PkgConfig::BULLET INTERFACE "${prefix}/lib/libBulletCollision.a" "${prefix}/lib/libLinearMath.a")
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 SYSTEM INTERFACE "${prefix}/include" "${prefix}/include/SDL2")
target_link_libraries(PkgConfig::SDL2 INTERFACE "${prefix}/lib/libSDL2_mixer.a" "${prefix}/lib/libSDL2_ttf.a"
  "${prefix}/lib/libvorbisfile.a" "${prefix}/lib/libvorbis.a" "${prefix}/lib/libogg.a"
  "${prefix}/lib/libfreetype.a" "${prefix}/lib/libSDL2.a" "${prefix}/lib/libz.a")
# WebGL 2 is OpenGL ES 3.0; the headers are emscripten's own.
add_library(PkgConfig::GLES INTERFACE IMPORTED)
target_link_options(PkgConfig::GLES INTERFACE -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2)

# The two programs of the browser build, from the same main():
#  - skillet-sprint.js/.wasm: the game for the page (web/index.html starts it), the data folder on
#    IndexedDB, WebGL 2, Web Audio;
#  - skillet-sprint-node.js/.wasm: the headless commands under node (run, prefs, validate, map), the host's
#    files reached directly; built without the window backend, as a desktop build configured without it.
function(skillet_web_programs)
  # A fixed memory: the game's never grew past 64 MB (21 levels under node, level 1 in Chromium), and a
  # shared memory that may grow makes every access of the JavaScript side (each GL call's arguments, each
  # file call) check first whether the memory moved.
  set(common -sALLOW_MEMORY_GROWTH=0 -sINITIAL_MEMORY=128MB -sTOTAL_STACK=5MB -sDEFAULT_PTHREAD_STACK_SIZE=1MB)
  # The writer and up to three read-ahead threads start at once: their workers are made before main()
  # (a worker made later would start only after the main thread yields, which a wait for it never does).
  target_link_options(skillet-sprint PRIVATE ${common} -sENVIRONMENT=web,worker -sPTHREAD_POOL_SIZE=4
    -sEXIT_RUNTIME=0 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall
    "-sEXPORTED_FUNCTIONS=_main,_skillet_web_pause,_skillet_web_resume,_skillet_web_locate"
    # SDL's audio start needs these two JS helpers (a file: a '$' does not survive the build tool's quoting).
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library-funcs.json
    --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js)
  set_target_properties(skillet-sprint PROPERTIES SUFFIX ".js" LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/pre.js)
  # The page beside the program (scripts/web adds content.pack).
  foreach(f index.html page.js favicon.svg)
    configure_file(${CMAKE_SOURCE_DIR}/web/${f} ${CMAKE_BINARY_DIR}/${f} COPYONLY)
  endforeach()

  get_target_property(app_sources app SOURCES)
  add_library(app-headless STATIC ${app_sources})
  target_include_directories(app-headless PUBLIC ${CMAKE_BINARY_DIR}/include/app)
  target_link_libraries(app-headless PUBLIC game)
  add_executable(skillet-sprint-node ${CMAKE_SOURCE_DIR}/app/main.cpp)
  target_link_libraries(skillet-sprint-node PRIVATE app-headless)
  target_link_options(skillet-sprint-node PRIVATE ${common} -sENVIRONMENT=node -sNODERAWFS=1
    -sPTHREAD_POOL_SIZE=4 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
    --js-library ${CMAKE_SOURCE_DIR}/cmake/web/node-main-thread.js)
  set_target_properties(skillet-sprint-node PROPERTIES SUFFIX ".js"
    LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/web/node-main-thread.js)
endfunction()
