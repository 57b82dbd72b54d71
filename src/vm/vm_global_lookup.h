// Script globals by name, for engines that read them in debug mode. Each needs the main system
// (the registered one, or the one given), debug mode, its VM and the VM's globals; without them
// the answer is -1 or false. An out value is written only on success.
#pragma once

class IMainSystem;
class IString;

namespace halm3vm {

int FindVMGlobal(const char* name);
int GetVMGlobalType(const char* name);
bool GetVMGlobalInt(const char* name, int& out);
bool GetVMGlobalFloat(const char* name, float& out);
bool GetVMGlobalBool(const char* name, bool& out);
bool GetVMGlobalString(const char* name, IString* out);

int FindVMGlobal(IMainSystem* mainSystem, const char* name);
int GetVMGlobalType(IMainSystem* mainSystem, const char* name);
bool GetVMGlobalInt(IMainSystem* mainSystem, const char* name, int& out);
bool GetVMGlobalFloat(IMainSystem* mainSystem, const char* name, float& out);
bool GetVMGlobalBool(IMainSystem* mainSystem, const char* name, bool& out);
bool GetVMGlobalString(IMainSystem* mainSystem, const char* name, IString* out);

}  // namespace halm3vm
