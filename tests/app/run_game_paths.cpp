// Where the build put the runtime and the test modules; only this file knows the build folder.
// The X11 tests, which run only the runtime, build it with its path alone.
#include <filesystem>

namespace apptest {

extern const std::filesystem::path kOmrelrun = OMR_TEST_OMRELRUN;
#ifdef OMR_TEST_PLUGIN_DIR
extern const std::filesystem::path kPluginDir = OMR_TEST_PLUGIN_DIR;
extern const std::filesystem::path kPatchDir = OMR_TEST_PATCH_DIR;
extern const std::filesystem::path kPatchNoExportDir = OMR_TEST_PATCH_NOEXPORT_DIR;
#endif
#ifdef OMR_TEST_IDE_RECEIVER
extern const std::filesystem::path kIdeReceiver = OMR_TEST_IDE_RECEIVER;
#endif

}  // namespace apptest
