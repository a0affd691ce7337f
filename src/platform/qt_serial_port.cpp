#include "platform/qt_serial_port.h"

#include <algorithm>
#include <chrono>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/simulator_registry.h"

namespace vesk {

namespace {

// A write with no time-out set would wait for ever on Windows; here it is
// bounded so that a stuck driver cannot hang the program.
constexpr int kUnboundedWriteMs = 5000;

int boundedMs(std::uint64_t ms) {
  return static_cast<int>(std::min<std::uint64_t>(ms, 60000));
}

}  // namespace

QtSerialPort::QtSerialPort() = default;

QtSerialPort::~QtSerialPort() {
  if (port_.isOpen()) port_.close();
}

PortOpenError portOpenErrorFromQt(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError: return PortOpenError::None;
    case QSerialPort::PermissionError: return PortOpenError::NoPermission;
    case QSerialPort::DeviceNotFoundError: return PortOpenError::Absent;
    default: return PortOpenError::Other;
  }
}

bool QtSerialPort::open(const std::string& name) {
  if (port_.isOpen()) port_.close();
  openError_ = PortOpenError::Other;
  const std::string target = resolvePortName(name);
  if (target.empty()) return false;
  port_.setPortName(QString::fromStdString(target));
  const bool opened = port_.open(QIODevice::ReadWrite);
  openError_ = opened ? PortOpenError::None : portOpenErrorFromQt(port_.error());
  if (!opened && openError_ == PortOpenError::None) openError_ = PortOpenError::Other;
  if (openError_ == PortOpenError::NoPermission) {
    // Qt says "permission" also for a port that another program holds (its
    // lock file, or the system's refusal to share it). Windows refuses every
    // second opener of a COM port that way; elsewhere a port we may read and
    // write but cannot open is taken.
#ifdef _WIN32
    openError_ = PortOpenError::Busy;
#else
    const std::string path = target.front() == '/' ? target : "/dev/" + target;
    if (::access(path.c_str(), R_OK | W_OK) == 0) openError_ = PortOpenError::Busy;
#endif
  }
  return opened;
}

bool QtSerialPort::applySettings(const LineSettings& s) {
  QSerialPort::Parity parity = QSerialPort::NoParity;
  if (s.parity == Parity::Even) parity = QSerialPort::EvenParity;
  if (s.parity == Parity::Odd) parity = QSerialPort::OddParity;
  const bool ok =
      port_.setBaudRate(static_cast<qint32>(s.baudRate)) &&
      port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
      port_.setParity(parity) &&
      port_.setStopBits(s.stopBits == StopBits::Two ? QSerialPort::TwoStop
                                                    : QSerialPort::OneStop) &&
      port_.setFlowControl(s.hardwareFlowControl ? QSerialPort::HardwareControl
                                                 : QSerialPort::NoFlowControl);
  if (!ok) return false;
  if (!s.hardwareFlowControl) {
    // Modem lines low, as the device's adapter expects; pseudo-terminals have
    // no modem lines, so a refusal here is not an error.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
  }
  return true;
}

bool QtSerialPort::applyTimeouts(const PortTimeouts& timeouts) {
  timeouts_ = timeouts;
  return true;
}

bool QtSerialPort::setQueueSizes(std::size_t, std::size_t) {
  // QSerialPort grows its buffers as needed; an unlimited read buffer keeps
  // every byte the device sends.
  port_.setReadBufferSize(0);
  return true;
}

bool QtSerialPort::purge(bool) { return port_.clear(QSerialPort::AllDirections); }

bool QtSerialPort::clearErrors(PortStatus& status) {
  port_.clearError();
  status.bytesIn = static_cast<std::uint32_t>(port_.bytesAvailable());
  status.bytesOut = static_cast<std::uint32_t>(port_.bytesToWrite());
  return true;
}

IoResult QtSerialPort::write(std::span<const std::uint8_t> bytes) {
  const qint64 n =
      port_.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  if (n < 0) return {IoStatus::Error, 0};
  std::uint64_t limit = static_cast<std::uint64_t>(timeouts_.writeTotalMultiplier) * bytes.size() +
                        timeouts_.writeTotalConstant;
  if (limit == 0) limit = kUnboundedWriteMs;
  while (port_.bytesToWrite() > 0) {
    if (!port_.waitForBytesWritten(boundedMs(limit))) return {IoStatus::Error, 0};
  }
  return {IoStatus::Ok, static_cast<std::size_t>(n)};
}

IoResult QtSerialPort::read(std::span<std::uint8_t> into) {
  if (into.empty()) return {IoStatus::Ok, 0};
  auto take = [&](std::size_t got) {
    const qint64 n = port_.read(reinterpret_cast<char*>(into.data() + got),
                                static_cast<qint64>(into.size() - got));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  };

  const bool returnAtOnce = timeouts_.readInterval == PortTimeouts::kWaitForever &&
                            timeouts_.readTotalMultiplier == PortTimeouts::kWaitForever;
  if (returnAtOnce) {
    if (port_.bytesAvailable() == 0 && !port_.waitForReadyRead(0))
      port_.waitForReadyRead(boundedMs(timeouts_.readTotalConstant));
    return {IoStatus::Ok, take(0)};
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::uint64_t total =
      static_cast<std::uint64_t>(timeouts_.readTotalMultiplier) * into.size() +
      timeouts_.readTotalConstant;
  std::size_t got = take(0);
  while (got < into.size()) {
    const auto spent = static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    if (total != 0 && spent >= total) break;
    std::uint64_t wait = total != 0 ? total - spent : kUnboundedWriteMs;
    if (got > 0 && timeouts_.readInterval != 0) wait = std::min<std::uint64_t>(wait, timeouts_.readInterval);
    if (!port_.waitForReadyRead(boundedMs(wait))) break;
    got += take(got);
  }
  return {IoStatus::Ok, got};
}

void QtSerialPort::close() {
  if (port_.isOpen()) port_.close();
}

bool QtSerialPort::isOpen() const { return port_.isOpen(); }

}  // namespace vesk
