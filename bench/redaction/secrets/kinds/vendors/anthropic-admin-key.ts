export const client = createClient({
  credential: 'sk-ant-admin01-IHVT0Q6MypdCKDrLUHaWRRFMxr1dQtIcFfx8zVTamcwMphSnVEcFftoITeMql9wtnmMhpcz89nsP_Se1myqd7YAwKFJbB',
});
