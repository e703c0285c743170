# fish completion for zorvan-cli: its options. The words of the challenge
# and the values of the options are the user's to type.
complete -c zorvan-cli -f
complete -c zorvan-cli -s 4 -l md4 -d 'MD4 for a challenge that names no algorithm'
complete -c zorvan-cli -s 5 -l md5 -d 'MD5 for a challenge that names no algorithm (the default)'
complete -c zorvan-cli -l sha1 -d 'SHA-1 for a challenge that names no algorithm'
complete -c zorvan-cli -s x -l hex -d 'The response as 16 hex digits instead of six words'
complete -c zorvan-cli -s e -l extended -d "RFC 2243's extended response"
complete -c zorvan-cli -s n -l count -x -d 'COUNT responses from the sequence number down'
complete -c zorvan-cli -l next -d 'Then the challenge for the next login'
complete -c zorvan-cli -l init -d 'Re-initialise the sequence (RFC 2243)'
complete -c zorvan-cli -l new-sequence -x -d 'The new sequence number (499)'
complete -c zorvan-cli -l new-seed -x -d 'The new seed, 1 to 16 letters and digits'
complete -c zorvan-cli -s h -l help -d 'Print the help and exit'
complete -c zorvan-cli -l version -d 'Print the version and exit'
