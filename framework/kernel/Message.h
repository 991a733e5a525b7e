// Named messages, the commands that answer them and the views that listen to them.
#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

namespace BaseFramework {

class IMessage {
 public:
  virtual ~IMessage() = default;
  virtual const std::string& Name() const = 0;
  // The body: any value, or none (an empty std::any).
  virtual const std::any& Body() const = 0;
  virtual void SetBody(std::any body) = 0;
  // The type text, or none.
  virtual const std::optional<std::string>& Type() const = 0;
  virtual void SetType(std::optional<std::string> type) = 0;
  virtual std::string ToString() const = 0;
};

class Message : public IMessage {
 public:
  explicit Message(std::string name) : m_name(std::move(name)) {}
  Message(std::string name, std::any body) : m_name(std::move(name)), m_body(std::move(body)) {}
  Message(std::string name, std::any body, std::optional<std::string> type)
      : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}

  const std::string& Name() const override { return m_name; }
  const std::any& Body() const override { return m_body; }
  void SetBody(std::any body) override { m_body = std::move(body); }
  const std::optional<std::string>& Type() const override { return m_type; }
  void SetType(std::optional<std::string> type) override { m_type = std::move(type); }
  // "Notification Name: <name>\nBody:<body or null>\nType:<type or null>"
  std::string ToString() const override;

  // The text of a body: strings as they are, numbers and booleans written out, other values by
  // their type; "null" for none.
  static std::string BodyText(const std::any& body);

 private:
  std::string m_name;
  std::optional<std::string> m_type;
  std::any m_body;
};

class ICommand {
 public:
  virtual ~ICommand() = default;
  virtual void Execute(const IMessage& message) = 0;
};

// The base of the framework's commands; its Execute does nothing.
class ControllerCommand : public ICommand {
 public:
  void Execute(const IMessage& message) override { (void)message; }
};

// A listener to named messages. The controller forgets a view when the view goes away.
class IView {
 public:
  IView() : life_(std::make_shared<char>(0)) {}
  IView(const IView&) : life_(std::make_shared<char>(0)) {}
  IView& operator=(const IView&) { return *this; }
  virtual ~IView() = default;
  virtual void OnMessage(const IMessage& message) = 0;

  // Expires with the view; the controller's table holds only this.
  std::weak_ptr<void> ViewLife() const { return life_; }

 private:
  std::shared_ptr<char> life_;
};

}  // namespace BaseFramework
