-- QEV-KESTA in Ardour, run headless by ardour7-lua on the "None (Dummy)" backend: one session with
-- four tracks, each with the plug-in set up in its own way, saved and opened again twice. Every
-- time, each track must hold exactly its saved values, as Ardour sees them and in the plug-in's own
-- saved state; Ardour must also see the four parameters, the eight programs and a latency of 128,
-- and audio must come out of the plug-in.
--
-- Usage: ardour7-lua session_restore.lua SESSION_FOLDER (the folder must not exist yet)
-- Exit status: 0 when every check passed, 1 when one failed, 77 when QEV-KESTA is not in
-- Ardour's plug-in list.

local uniqueId = "ABCDEF019182FAEB516576615165766B"
local folder = assert (arg[1], "usage: ardour7-lua session_restore.lua SESSION_FOLDER")
local sessionName = "kesta"
local notListed = 77

local parameterNames = { "Kesta", "Core", "Mix", "Bypass" }
local programNames = {
	"01 - Nickel / Quiet Weight", "02 - Alloy / Mix Density", "03 - Steel / Drum Weight",
	"04 - Nickel / Vocal Body", "05 - Alloy / Bass Current", "06 - Steel / Synth Pressure",
	"07 - Nickel / Core Collapse", "08 - Steel / Foundry",
}

-- Values are normalised as Ardour holds them, in parameter order Kesta, Core, Mix, Bypass
-- (Core: 0 Nickel, 0.5 Alloy, 1 Steel). Changes are made in the order given, after the program.
local tracks = {
	{ name = "ProgramThenKestaAndMix", program = 3, changes = { { 0, 0.30 }, { 2, 0.60 } },
	  saved = { 0.30, 0.0, 0.60, 0.0 } },
	{ name = "ProgramUntouched", program = 5, changes = {},
	  saved = { 0.76, 1.0, 1.0, 0.0 } },
	{ name = "ProgramThenCoreAndBypass", program = 7, changes = { { 1, 0.5 }, { 3, 1.0 } },
	  saved = { 1.0, 0.5, 1.0, 1.0 } },
	{ name = "NoProgramKesta", changes = { { 0, 0.70 } },
	  saved = { 0.70, 0.0, 1.0, 0.0 } },
}

-- The plug-in's own state holds plain values: Kesta and Mix 0 to 100, Core 0 to 2, Bypass 0 or 1.
local plainScale = { drive = { 1, 100 }, core = { 2, 2 }, mix = { 3, 100 }, bypass = { 4, 1 } }

local failures = 0

local function say (...)
	print (...)
	io.stdout:flush ()
end

local function check (ok, what)
	if not ok then
		failures = failures + 1
		say ("FAIL: " .. what)
	end
	return ok
end

local function near (a, b, tolerance)
	return type (a) == "number" and math.abs (a - b) <= tolerance
end

local function runBlocks (count)
	check (ARDOUR.LuaAPI.wait_for_process_callback (count, 5000), "the engine processes blocks")
end

local function pluginOf (session, track)
	return session:route_by_name (track.name):nth_plugin (0)
end

local function programUri (index)
	return string.format ("VST3-P:%s:%04d", uniqueId, index)
end

-- What Ardour lists of the plug-in: its parameters, programs and latency.
local function checkWhatArdourSees (processor, when)
	local plugin = processor:to_insert ():plugin (0)
	check (plugin:parameter_count () == #parameterNames,
		when .. ": Ardour sees " .. plugin:parameter_count () .. " parameters, expected 4")
	for i, expected in ipairs (parameterNames) do
		local _, descriptor = plugin:get_parameter_descriptor (i - 1, ARDOUR.ParameterDescriptor ())
		check (plugin:parameter_is_input (i - 1) and descriptor[2].label == expected,
			when .. ": parameter " .. (i - 1) .. " is the input '" .. expected .. "'")
	end

	for i, expected in ipairs (programNames) do
		local preset = plugin:preset_by_uri (programUri (i - 1))
		check (preset ~= nil and preset.label == expected,
			when .. ": program " .. (i - 1) .. " is '" .. expected .. "'")
	end
	check (plugin:preset_by_uri (programUri (#programNames)) == nil, when .. ": no ninth program")

	check (processor:signal_latency () == 128,
		when .. ": latency " .. tostring (processor:signal_latency ()) .. ", expected 128")
end

local function checkHostValues (session, when)
	for _, track in ipairs (tracks) do
		local processor = pluginOf (session, track)
		for i, expected in ipairs (track.saved) do
			local value = ARDOUR.LuaAPI.get_processor_param (processor, i - 1)
			check (near (value, expected, 1e-6),
				string.format ("%s: %s %s is %s in Ardour, saved %s", when, track.name, parameterNames[i],
					tostring (value), tostring (expected)))
		end
	end
end

local base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

local function fromBase64 (text)
	local bytes, buffer, bits = {}, 0, 0
	for c in text:gmatch ("[%w%+/]") do
		buffer = ((buffer << 6) | (base64Alphabet:find (c, 1, true) - 1)) & 0xffffff
		bits = bits + 6
		if bits >= 8 then
			bits = bits - 8
			bytes[#bytes + 1] = string.char ((buffer >> bits) & 0xff)
		end
	end
	return table.concat (bytes)
end

-- The values in the plug-in's own state, as the last save wrote it into the session file.
local function checkSavedPluginState (when)
	local file = io.open (folder .. "/" .. sessionName .. ".ardour")
	if not check (file ~= nil, when .. ": the session file exists") then
		return
	end
	local document = file:read ("a")
	file:close ()

	for _, track in ipairs (tracks) do
		local routeStart = document:find ('<Route [^>]*name="' .. track.name .. '"')
		local routeEnd = routeStart and document:find ("</Route>", routeStart, true)
		local chunk = routeStart and document:sub (routeStart, routeEnd):match ("<chunk>(.-)</chunk>")
		if check (chunk ~= nil, when .. ": " .. track.name .. " has the plug-in's state in the file") then
			local state = fromBase64 (chunk)
			for id, place in pairs (plainScale) do
				local value = tonumber (state:match ('<PARAM id="' .. id .. '" value="([^"]+)"'))
				local expected = track.saved[place[1]] * place[2]
				check (near (value, expected, 1e-3),
					string.format ("%s: %s \"%s\" is %s in the plug-in's state, expected %s", when, track.name,
						id, tostring (value), tostring (expected)))
			end
		end
	end
end

-- Each track monitors its input (the backend's sine wave) through the plug-in.
local function checkAudioComesOut (session, when)
	runBlocks (20)
	for _, track in ipairs (tracks) do
		local route = session:route_by_name (track.name)
		check (pluginOf (session, track):active (), when .. ": the plug-in on " .. track.name .. " is active")
		for channel = 0, 1 do
			local level = route:peak_meter ():meter_level (channel, ARDOUR.MeterType.MeterPeak)
			check (level > -40, string.format ("%s: %s channel %d peaks at %s dB", when, track.name, channel,
				tostring (level)))
		end
	end
end

local function buildSession (session)
	for _, track in ipairs (tracks) do
		local created = session:new_audio_track (2, 2, nil, 1, track.name, ARDOUR.PresentationInfo.max_order,
			ARDOUR.TrackMode.Normal, true)
		local route = created:front ()
		route:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorInput,
			PBD.GroupControlDisposition.NoGroup)

		local processor = ARDOUR.LuaAPI.new_plugin (session, uniqueId, ARDOUR.PluginType.VST3, "")
		if processor:isnil () then
			return false
		end
		assert (route:add_processor_by_index (processor, 0, nil, true) == 0, "the plug-in is inserted")
		runBlocks (4)

		if track.program then
			local plugin = processor:to_insert ():plugin (0)
			check (plugin:load_preset (plugin:preset_by_uri (programUri (track.program))),
				track.name .. ": program " .. track.program .. " loads")
			runBlocks (4)
		end
		for _, change in ipairs (track.changes) do
			ARDOUR.LuaAPI.set_processor_param (processor, change[1], change[2])
			runBlocks (2)
		end
	end
	return true
end

local function closeSession ()
	-- Lua's references to session objects must go before the session does.
	collectgarbage ()
	collectgarbage ()
	close_session ()
end

local function main ()
	ARDOUR.config ():set_hide_dummy_backend (false)
	local backend = assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "the dummy backend exists")
	backend:set_device_name ("Sine Wave")

	do
		local session = assert (create_session (folder, sessionName, 48000), "the session is created")
		if not buildSession (session) then
			say ("QEV-KESTA (" .. uniqueId .. ") is not in Ardour's plug-in list")
			session = nil
			closeSession ()
			return notListed
		end
		runBlocks (8)
		checkWhatArdourSees (pluginOf (session, tracks[1]), "new session")
		checkHostValues (session, "before saving")
		checkAudioComesOut (session, "new session")
		session:save_state ("", false, false, false, false, false)
		checkSavedPluginState ("first save")
	end
	closeSession ()

	for round = 1, 2 do
		local when = "reopened " .. round .. "x"
		do
			local session = assert (load_session (folder, sessionName), "the session opens again")
			runBlocks (8)
			checkHostValues (session, when)
			checkWhatArdourSees (pluginOf (session, tracks[1]), when)
			checkAudioComesOut (session, when)
			session:save_state ("", false, false, false, false, false)
			checkSavedPluginState (when .. ", saved")
		end
		closeSession ()
	end

	return failures == 0 and 0 or 1
end

local ok, result = pcall (main)
if not ok then
	say ("ERROR: " .. tostring (result))
	result = 1
end
if result == 0 then
	say ("all checks passed")
elseif result ~= notListed then
	say (failures .. " checks failed")
end
os.exit (result)
