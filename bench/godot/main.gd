extends Node

# Adds --nodes=N nodes with an empty _process, lets a few frames go by, then times
# --frames=M frames and prints the mean frame time.

const WARMUP = 30

var nodes = 0
var measured = 300
var frames = 0
var start_usec = 0

func _ready():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--nodes="):
			nodes = int(arg.substr(8))
		elif arg.begins_with("--frames="):
			measured = int(arg.substr(9))
	var empty = load("res://empty.gd")
	for i in range(nodes):
		var node = Node.new()
		node.set_script(empty)
		add_child(node)

func _process(_delta):
	frames += 1
	if frames == WARMUP:
		start_usec = OS.get_ticks_usec()
	elif frames == WARMUP + measured:
		var usec = OS.get_ticks_usec() - start_usec
		print("godot nodes=%d frame_ns=%.1f" % [nodes, 1000.0 * usec / measured])
		get_tree().quit()
