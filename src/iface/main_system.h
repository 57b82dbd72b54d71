// The main system's lookup interfaces (main system, start-up callback, component supplier) and
// the GUIDs of every interface the main system and the supplier hand out.
#pragma once

#include "platform/interface.h"

// The registry's one entry: the main system itself.
inline constexpr GUID kGuidMainSystem = MakeGUID("{B995A758-BFB0-4F7A-9F17-D23A0FB48A08}");

// The interfaces of the main system's lookup table, in the order the lookup compares them.
inline constexpr GUID kGuidMainWindow3 = MakeGUID("{C8F8BCB0-014D-42FC-A36F-61BD185F05CF}");
inline constexpr GUID kGuidMainWindow2 = MakeGUID("{860DCAD5-DE1F-4B97-A27A-14FFF74A0CF5}");
inline constexpr GUID kGuidMainWindow = MakeGUID("{39042592-FFE5-4E7E-8524-7EE341709D68}");
inline constexpr GUID kGuidWindow = MakeGUID("{5DCED26B-E90F-44E8-ABDD-B5A1B1A745FE}");
inline constexpr GUID kGuidWinMsg = MakeGUID("{17540B16-68CB-49C0-9960-8BF5DA1E2B37}");
inline constexpr GUID kGuidInputDevice = MakeGUID("{BB684490-CB5A-4F65-87C1-759495155205}");
inline constexpr GUID kGuidMouseWheel = MakeGUID("{A7DA89EA-C1BB-48C9-BD0D-7F1EBD5A042A}");
inline constexpr GUID kGuidTimer = MakeGUID("{9FAE069B-74A3-4931-8CB1-5B61D62FE89A}");
// IHalm0Ini2 and IHalm0Ini: iface/halm0_ini.h.
inline constexpr GUID kGuidSetCallback = MakeGUID("{CE3D9012-0362-450C-8E04-BC9990DD5069}");
inline constexpr GUID kGuidVolumeValancer = MakeGUID("{9A16DB70-DB00-4986-A826-F46BFE13CD79}");
inline constexpr GUID kGuidGameVersion = MakeGUID("{E9642CD4-0016-4768-8631-3B719569C32E}");
inline constexpr GUID kGuidShutdown = MakeGUID("{F9E568C8-0B04-4360-96F4-A1AE3C58A805}");
inline constexpr GUID kGuidReset = MakeGUID("{909E0FB7-9417-49B6-AF37-15B80B6F0C4C}");
inline constexpr GUID kGuidReset2 = MakeGUID("{D40A6D9D-A2F9-4354-A98D-819A94E9300B}");
inline constexpr GUID kGuidOpenWeb = MakeGUID("{A35D64B3-E0B7-4A7F-BAF8-73AFC7B2EA00}");
// IHalmxPath: iface/halmx_path.h.
// IVM (kGuidVM): vm/vm_interface.h.
inline constexpr GUID kGuidIDEWnd = MakeGUID("{64502E7C-721E-4B2A-B4CC-F2750CAEFEDF}");
inline constexpr GUID kGuidFullScreen = MakeGUID("{7B19A52D-5891-42E3-B080-4D623450B238}");
inline constexpr GUID kGuidDXOption = MakeGUID("{7D53FB48-B44D-4D8A-AAD7-307EB0837501}");
inline constexpr GUID kGuidDebugMode = MakeGUID("{615DCC4A-BFC2-4686-885A-86F02EA206D6}");
inline constexpr GUID kGuidJoystick = MakeGUID("{6693000C-EFA5-43F5-9E77-DED9398F1422}");
inline constexpr GUID kGuidMouseCursorPos = MakeGUID("{4C59A2AD-2752-4E0B-86DD-C27400D32963}");
inline constexpr GUID kGuidWindowSetting = MakeGUID("{F66E7994-A2E7-4CA4-80E2-B96D709364DF}");
inline constexpr GUID kGuidMouseCursorConfig = MakeGUID("{D0B5F8ED-8B8C-4992-A336-1E18E2013475}");
inline constexpr GUID kGuidHideMouseCursorByGame =
    MakeGUID("{CA7B00C8-DBF5-4419-8686-860493EFC5C4}");
inline constexpr GUID kGuidDisableScreensaver = MakeGUID("{CD76455F-53E4-4589-B94E-6B87172FCD76}");
inline constexpr GUID kGuidInputString = MakeGUID("{6DD02307-C02F-4259-90E9-092F597B233D}");
// IEXReader of the main EX file: data/main_ex_file.h.
inline constexpr GUID kGuidWindowActiveState = MakeGUID("{E8799FC1-0D83-4611-AC6F-B947337C6EA6}");
// IGraphEngine (kGuidGraphEngine): iface/graph_engine.h; its maker: iface/graph_engine_maker.h.
inline constexpr GUID kGuidDebugFile = MakeGUID("{7D3CBDE4-0B1B-48CD-AFAE-DB70ED0E39E0}");

// The component supplier's interfaces (the zlib objects' GUIDs: platform/compression.h).
inline constexpr GUID kGuidDecodeCG2 = MakeGUID("{49DFC85D-8828-4A86-958C-4A6B37DF1FE9}");
inline constexpr GUID kGuidDecodeCG = MakeGUID("{B69DA3CA-91BD-42F2-95FD-775D66B5CBAF}");
// IGraph and ISurfaceFactory: iface/graph.h and iface/surface.h.
inline constexpr GUID kGuidDrawD3DPluginManager =
    MakeGUID("{E8E1172B-49C5-4DF7-8527-D0F140E344EE}");
inline constexpr GUID kGuidQuinthModelEngine = MakeGUID("{2B63D887-EBF3-41F7-BCF9-70B88E6651CD}");

// The main system: every component reaches the main-system services through its lookup. The
// answer is a pointer to the interface the GUID names, or null; Lookup<I> (iface/lookup.h) asks
// with the interface's own GUID and answers in a type that states whether a reference came along.
class IMainSystem {
 public:
  virtual void* GetInterface(const GUID& guid) = 0;
  virtual ~IMainSystem() = default;
};

// The start-up callback the VM makes once the program file is loaded and bound.
class IInitMainSystem {
 public:
  virtual bool InitEngines() = 0;
  virtual ~IInitMainSystem() = default;
};

// The lookup handed to plug-in modules and to the 3-D library. It answers no main-system GUID:
// those are reached through GetMainSystem.
class IComponentSupplier : public IInterface {
 public:
  virtual IMainSystem* GetMainSystem() = 0;
  virtual void* GetInterface(const GUID& guid) = 0;
  ~IComponentSupplier() override = default;
};
