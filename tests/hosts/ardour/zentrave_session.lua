-- Builds a headless Ardour session with one stereo track holding Zentrave.
--
--   ardour7-lua zentrave_session.lua FOLDER NAME TYPE UNIQUE-ID
--
-- TYPE is VST3 or LXVST (Ardour's name for a Linux VST2). The plug-in must be
-- in Ardour's plug-in cache already: the scanners put it there. The region and
-- the plug-in's state go in afterwards, into the saved session file, as Lua
-- has no way to import audio or to hand a plug-in a chunk.
local folder, name, kind, id = arg[1], arg[2], arg[3], arg[4]
assert(folder and name and kind and id, "usage: zentrave_session.lua FOLDER NAME TYPE UNIQUE-ID")

-- The Dummy backend needs no sound card; the config file unhides it.
assert(AudioEngine:set_backend("None (Dummy)", "", ""), "no Dummy backend")
AudioEngine:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the Dummy backend did not start")

local session = create_session(folder, name, 48000)
assert(session, "could not create the session")

local tracks = session:new_audio_track(2, 2, nil, 1, "Zentrave", ARDOUR.PresentationInfo.max_order,
                                       ARDOUR.TrackMode.Normal, true)
assert(tracks:size() == 1, "could not add the track")
local plugin = ARDOUR.LuaAPI.new_plugin(session, id, ARDOUR.PluginType[kind], "")
assert(not plugin:isnil(), "Ardour does not know the plug-in " .. id .. " (" .. kind .. ")")
assert(tracks:front():add_processor_by_index(plugin, 0, nil, true) == 0, "could not insert the plug-in")

session:save_state("", false, false, false, false, false)
-- The track and the plug-in must go while the session and its engine still
-- exist: left to the collector at exit, they outlive the port manager.
plugin = nil
tracks = nil
collectgarbage()
close_session()
print("session written")
