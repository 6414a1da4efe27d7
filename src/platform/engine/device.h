#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vexo {

enum class NetworkReachability {
    NotReachable = 0,
    ViaCarrierDataNetwork = 1,
    ViaLocalAreaNetwork = 2
};

// What the game asks of the phone, as settable state.
class Device {
  public:
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSleepSetting = -2;

    NetworkReachability reachability() const { return reachability_; }
    void set_reachability(NetworkReachability r) { reachability_ = r; }
    bool online() const { return reachability_ != NetworkReachability::NotReachable; }

    int memory_mb() const { return memory_mb_; }
    void set_memory_mb(int mb) { memory_mb_ = mb; }

    int sleep_timeout() const { return sleep_timeout_; }
    void set_sleep_timeout(int timeout) { sleep_timeout_ = timeout; }

    // Every request is recorded. A front-end that can show pages installs an opener; it is
    // only ever handed http and https addresses.
    void open_url(const std::string& url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }
    void set_url_opener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    static bool is_web_address(const std::string& url);

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

  private:
    NetworkReachability reachability_ = NetworkReachability::ViaLocalAreaNetwork;
    int memory_mb_ = 4096;
    int sleep_timeout_ = kSystemSleepSetting;
    std::vector<std::string> opened_urls_;
    std::function<void(const std::string&)> opener_;
    bool quit_requested_ = false;
};

}  // namespace vexo
