// Lists, string lists and the root of persistent objects.
#pragma once

#include <string>
#include <vector>

#include "SysUtils.h"
#include "System.h"

// A growable list of untyped references.
class TList : public TObject {
 public:
  const char* ClassName() const override { return "TList"; }
  int Add(void* item);
  void Insert(int index, void* item);
  void Delete(int index);
  int IndexOf(void* item) const;
  int Remove(void* item);
  void Clear() { items_.clear(); }
  int Count() const { return static_cast<int>(items_.size()); }
  // Raises EListError "List index out of bounds (%d)" outside 0..Count-1.
  void* Get(int index) const;
  void Put(int index, void* item);
  void* operator[](int index) const { return Get(index); }

 private:
  std::vector<void*> items_;
};

class TPersistent : public TObject {
 public:
  const char* ClassName() const override { return "TPersistent"; }
  // Copies source into this object; raises EConvertError when it cannot.
  virtual void Assign(const TPersistent* source);

 protected:
  virtual void AssignTo(TPersistent* dest) const;
};

class TStrings : public TPersistent {
 public:
  const char* ClassName() const override { return "TStrings"; }
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  // Replaces the entry at index.
  virtual void Put(int index, const std::string& text) = 0;
  virtual void Insert(int index, const std::string& text) = 0;
  virtual void Delete(int index) = 0;
  virtual void Clear() = 0;
  int Add(const std::string& text);
  int IndexOf(const std::string& text) const;  // without regard to case
  std::string operator[](int index) const { return Get(index); }
  // Replaces all entries by those of another TStrings.
  void Assign(const TPersistent* source) override;
};

class TStringList : public TStrings {
 public:
  const char* ClassName() const override { return "TStringList"; }
  int Count() const override { return static_cast<int>(items_.size()); }
  // Get, Put, Insert and Delete raise EStringListError
  // "List index out of bounds (%d)" for a bad index.
  std::string Get(int index) const override;
  void Put(int index, const std::string& text) override;
  void Insert(int index, const std::string& text) override;
  void Delete(int index) override;
  void Clear() override { items_.clear(); }

 private:
  std::vector<std::string> items_;
};
