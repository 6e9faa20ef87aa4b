// The multi handle's socket action: it hands finished transfers their result, and abandons them all when a
// callback gave up.
#include "curl_multi.hpp"

#include "transfer.hpp"

namespace ostrel::api::detail {

void CurlMulti::action(curl_socket_t s, int flags) {
    int running = 0;
    const CURLMcode mc = curl_multi_socket_action(multi_, s, flags, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = msg->easy_handle;
        const CURLcode result = msg->data.result;
        void* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        remove(easy);
        if (priv != nullptr) {
            static_cast<Transfer*>(priv)->finished(result);
        }
    }
    if (mc != CURLM_ABORTED_BY_CALLBACK) {
        return;
    }
    // A callback of ours gave up, and curl with it: no transfer on this multi handle would ever finish.
    const std::unordered_set<CURL*> stranded = std::move(attached_);
    attached_.clear();
    for (CURL* easy : stranded) {
        void* priv = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &priv);
        curl_multi_remove_handle(multi_, easy);
        if (priv != nullptr) {
            static_cast<Transfer*>(priv)->abandon(mc);
        }
    }
}

}  // namespace ostrel::api::detail
