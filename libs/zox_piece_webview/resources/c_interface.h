#pragma once
// The "zox-resource" providers for a host program: the same response function
// as the web view's scheme, read on the calling thread or on the background
// readers. A null text or one that is not UTF-8 counts as empty. Each response
// is the caller's until zox_web_resource_free; the accessors take no null.
#include <cstddef>
#include <cstdint>

extern "C" {

typedef struct ZoxWebResponse ZoxWebResponse;
typedef void (*ZoxWebResourceCallback)(void *context, ZoxWebResponse *response);

ZoxWebResponse *zox_web_resource_read(std::uint64_t provider, const char *url, const char *method,
                                      const char *range);
// Returns at once; the callback runs on a background reader thread.
void zox_web_resource_start(std::uint64_t provider, const char *url, const char *method, const char *range,
                            void *context, ZoxWebResourceCallback callback);
std::uint16_t zox_web_resource_status(const ZoxWebResponse *response);
const char *zox_web_resource_mime(const ZoxWebResponse *response);
const char *zox_web_resource_headers(const ZoxWebResponse *response);
const std::uint8_t *zox_web_resource_data(const ZoxWebResponse *response);
std::size_t zox_web_resource_len(const ZoxWebResponse *response);
void zox_web_resource_free(ZoxWebResponse *response);
}
