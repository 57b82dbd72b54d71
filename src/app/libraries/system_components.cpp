// The descriptors of the system library components.
#include "app/libraries/system_components.h"

#include "app/http_downloader.h"
#include "app/libraries/libraries.h"

namespace inputstring {

ComponentDescriptor InputStringComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&InputStringLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "InputString";
  descriptor.create = [](const ComponentContext&) { return CreateInputString(); };
  descriptor.destroy = DestroyInputString;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace inputstring

namespace httpdownloader {

ComponentDescriptor HTTPDownloaderComponent() {
  static const hll::LibraryTable* const s_libraries[] = {&HTTPDownloaderLibrary()};
  ComponentDescriptor descriptor;
  descriptor.name = "HTTPDownloader";
  descriptor.create = [](const ComponentContext&) { return CreateHTTPDownloader(); };
  descriptor.destroy = DestroyHTTPDownloader;
  descriptor.libraries = s_libraries;
  return descriptor;
}

}  // namespace httpdownloader
