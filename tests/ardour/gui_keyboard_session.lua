-- Makes the session that run_gui_keyboard.sh opens in Ardour's GUI: one stereo track "Kesta" with
-- QEV-KESTA as its first plug-in, on the "None (Dummy)" backend. The session file also remembers the
-- plug-in's own window as open, as Ardour writes it when a session is saved with that window shown,
-- so the GUI opens the plug-in's editor by itself when it loads the session.
--
-- Usage: ardour7-lua gui_keyboard_session.lua SESSION_FOLDER (the folder must not exist yet)
-- Exit status: 0 when the session was made, 1 on an error, 77 when QEV-KESTA is not in Ardour's
-- plug-in list.

local uniqueId = "ABCDEF019182FAEB516576615165766B"
local folder = assert (arg[1], "usage: ardour7-lua gui_keyboard_session.lua SESSION_FOLDER")
local sessionName = "kesta"
local notListed = 77

-- Ardour names a plug-in's window after its route and processor ("P-ROUTE-PROCESSOR") and keeps
-- its state in the session's <Extra><UI>; custom-ui="1" asks for the plug-in's own editor rather
-- than Ardour's generic controls.
local function rememberPluginWindow (routeId, processorId)
	local path = folder .. "/" .. sessionName .. ".ardour"
	local file = assert (io.open (path))
	local document = file:read ("a")
	file:close ()
	assert (not document:find ("<Extra>", 1, true), "a new session has no GUI state yet")

	local window = string.format (
		'  <Extra>\n    <UI>\n      <Window name="P-%s-%s" visible="1" x-off="40" y-off="40" x-size="-1" y-size="-1" custom-ui="1"/>\n    </UI>\n  </Extra>\n</Session>',
		routeId, processorId)
	local count
	document, count = document:gsub ("</Session>%s*$", function () return window .. "\n" end)
	assert (count == 1, "the session file ends with </Session>")

	file = assert (io.open (path, "w"))
	file:write (document)
	file:close ()
end

local function main ()
	ARDOUR.config ():set_hide_dummy_backend (false)
	local backend = assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "the dummy backend exists")
	backend:set_device_name ("Sine Wave")

	local session = assert (create_session (folder, sessionName, 48000), "the session is created")
	local route = session:new_audio_track (2, 2, nil, 1, "Kesta", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true):front ()
	local processor = ARDOUR.LuaAPI.new_plugin (session, uniqueId, ARDOUR.PluginType.VST3, "")
	if processor:isnil () then
		print ("QEV-KESTA (" .. uniqueId .. ") is not in Ardour's plug-in list")
		return notListed
	end
	assert (route:add_processor_by_index (processor, 0, nil, true) == 0, "the plug-in is inserted")
	assert (ARDOUR.LuaAPI.wait_for_process_callback (8, 5000), "the engine processes blocks")
	session:save_state ("", false, false, false, false, false)
	rememberPluginWindow (route:to_stateful ():id ():to_s (), processor:to_stateful ():id ():to_s ())
	return 0
end

local ok, result = pcall (main)
-- Lua's references to session objects must go before the session does.
collectgarbage ()
collectgarbage ()
close_session ()
if not ok then
	print ("ERROR: " .. tostring (result))
	result = 1
end
os.exit (result)
